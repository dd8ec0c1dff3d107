# Which CTest labels a test's name earns; a test that matches no rule takes
# the label of the folder that defines it (unit, qorhost, abi). Read both
# when CMake configures (tests added with add_test()) and when CTest reads
# the tests GoogleTest discovered at build time, so that one table labels
# every test, those added later included. A name may match several rules;
# each adds its label.
#
#   ctest --preset native -L files         the tests of one kind
#   ctest --preset windows -LE device      all but those needing a device

set(DX8_TEST_LABEL_RULES
  # a real Direct3D 8 device: Wine's, on the run's own display
  device "(^|/)(Preview)?DeviceTest\\.|^AbiCheck$"
  # the scene file, its blocks and the loaders and savers over it
  files "Scene|(^|/)(Block|Base|Damaged|Loader|Loading|Saver)|(^|/)Persistence\\.|(^|/)Fuzz|^QorhostFiles\\."
  # the module file as a host's loader meets it
  module-file "^ModuleFile\\.|^HostLibraryFile\\.|^module_exports$|^ModuleLoading\\."
  # what the build installs and packs
  package "^Package\\.")
# qorhost's pictures are drawn by a device in the Windows builds only; the
# native build's qorhost says that it cannot draw them.
if(WIN32 OR DX8_FOLDER_ON_WINDOWS)
  list(APPEND DX8_TEST_LABEL_RULES
    device "^Qorhost(Scene)?Preview\\.|^QorhostSheet\\.|^PreviewMaterial\\.")
endif()

# Sets OUT to the labels of the rules that NAME matches, or to FOLDER_LABEL
# if it matches none.
function(dx8_test_labels_for name folder_label out)
  set(labels "")
  set(rules ${DX8_TEST_LABEL_RULES})
  while(rules)
    list(POP_FRONT rules label pattern)
    if(name MATCHES "${pattern}")
      list(APPEND labels ${label})
    endif()
  endwhile()
  if(NOT labels)
    set(labels ${folder_label})
  endif()
  set(${out} "${labels}" PARENT_SCOPE)
endfunction()
