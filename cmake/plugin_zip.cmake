# The ZIP a host unpacks into its plugin folder: the install component
# "plugin", in one folder named as the ZIP is, written by cpack into the build
# folder's package/.
#
#   dx8_plugin_zip(SYSTEM STRIP)
#
# SYSTEM ends the ZIP's name (dx8_material-VERSION-SYSTEM.zip); STRIP (ON or
# OFF) says whether cpack strips the binaries. Sets DX8_PLUGIN_ZIP_NAME, the
# name without ".zip", for the tests that open it.
macro(dx8_plugin_zip system strip)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_NAME dx8_material)
  set(CPACK_PACKAGE_VENDOR "The dx8_material authors")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "The DX8 Material channel module")
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_STRIP_FILES ${strip})
  set(CPACK_COMPONENTS_ALL plugin)
  set(DX8_PLUGIN_ZIP_NAME dx8_material-${PROJECT_VERSION}-${system})
  set(CPACK_PACKAGE_FILE_NAME ${DX8_PLUGIN_ZIP_NAME})
  set(CPACK_ARCHIVE_PLUGIN_FILE_NAME ${DX8_PLUGIN_ZIP_NAME})
  set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
  include(CPack)
endmacro()
