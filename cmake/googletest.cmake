# GoogleTest: the installed package natively.
find_package(GTest REQUIRED)
