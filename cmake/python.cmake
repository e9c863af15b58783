# The Python package (python/): its tests against this build's libraries, and
# its installation for the python3-quenrix package. Debian's interpreter is
# preferred, since Debian's python3-pytest and python3-numpy are installed for it.
find_program(QUENRIX_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(QUENRIX_PYTHON NAMES python3)
set(QUENRIX_PYTHON_DIR lib/python3/dist-packages CACHE STRING
    "Where the Python package is installed, relative to the prefix (Debian: lib/python3/dist-packages)")

install(DIRECTORY ${CMAKE_SOURCE_DIR}/python/quenrix DESTINATION ${QUENRIX_PYTHON_DIR}
        COMPONENT python3-quenrix PATTERN __pycache__ EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/python/examples/demo.py DESTINATION share/doc/python3-quenrix/examples
        COMPONENT python3-quenrix)

if(QUENRIX_BUILD_TESTS AND QUENRIX_PYTHON)
  # The checked-in signatures are those of the header as it is now.
  add_test(NAME python_signatures_current
           COMMAND ${QUENRIX_PYTHON} ${CMAKE_SOURCE_DIR}/python/tools/gen_signatures.py
                   --header ${CMAKE_SOURCE_DIR}/include/quenrix.h --check ${CMAKE_SOURCE_DIR}/python/quenrix/_signatures.py)
  # A sanitized library cannot be loaded into an interpreter built without the sanitizer.
  # Nor can a Linux interpreter load the DLL of a cross build.
  if(NOT QUENRIX_SANITIZE AND NOT QUENRIX_BUILD_FUZZ AND NOT CMAKE_CROSSCOMPILING)
    add_test(NAME python_tests COMMAND ${QUENRIX_PYTHON} ${CMAKE_SOURCE_DIR}/python/tools/run_pytest.py)
    set_tests_properties(python_tests PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300
      ENVIRONMENT "QUENRIX_LIBRARY=$<TARGET_FILE:quenrix_64>;QUENRIX_EMULATOR_LIBRARY=$<TARGET_FILE:quenrix_emulator_embedded>;PYTHONDONTWRITEBYTECODE=1")
  endif()
endif()
