# Debian packages (cpack -G DEB in a build tree configured with
# -DCMAKE_INSTALL_PREFIX=/usr), one per install component:
#   libquenrix         the driver library with its soname
#   libquenrix-dev     header, pkg-config file, CMake package, guides, examples
#   quenrix-emulator   the emulator program, the embeddable emulator library and its files
#   quenrix-tools      the command-line tool quenrix and quenrix-wavegen
#   python3-quenrix    the Python package
# Libraries the programs need come from dpkg-shlibdeps; the project's own
# library is named directly, at the very version built.
set(QUENRIX_PACKAGES libquenrix libquenrix-dev quenrix-emulator quenrix-tools python3-quenrix)

# Every package carries the licence as Debian keeps it.
foreach(package ${QUENRIX_PACKAGES})
  install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION share/doc/${package} RENAME copyright COMPONENT ${package})
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quenrix)
set(CPACK_PACKAGE_VENDOR "quenrix")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "quenrix maintainers <maintainers@quenrix.invalid>")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_COMPONENTS_ALL ${QUENRIX_PACKAGES})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# dpkg-shlibdeps finds our own library in the build tree; which package has
# it, the Depends fields below say.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR})
# The library's shlibs file, so that other packages built against it depend on it.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")

set(QUENRIX_SAME_VERSION "(= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_LIBQUENRIX_PACKAGE_NAME libquenrix)
set(CPACK_DEBIAN_LIBQUENRIX_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_LIBQUENRIX_DESCRIPTION "quenrix instrument driver library
The shared library libquenrix_64: plain C exports that control the
generator and the measurements of ZRM-family radio testers over raw SCPI
sockets and VXI-11, with its own VISA layer.")

set(CPACK_DEBIAN_LIBQUENRIX-DEV_PACKAGE_NAME libquenrix-dev)
set(CPACK_DEBIAN_LIBQUENRIX-DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_LIBQUENRIX-DEV_PACKAGE_DEPENDS "libquenrix ${QUENRIX_SAME_VERSION}")
set(CPACK_DEBIAN_LIBQUENRIX-DEV_DESCRIPTION "quenrix instrument driver: development files
The header quenrix.h, the pkg-config file quenrix, the CMake package
(find_package(quenrix)), the guides and the examples' sources.")

set(CPACK_DEBIAN_QUENRIX-EMULATOR_PACKAGE_NAME quenrix-emulator)
set(CPACK_DEBIAN_QUENRIX-EMULATOR_DESCRIPTION "instrument emulator of ZRM-family radio testers
quenrix-emulator serves the instrument's SCPI command tree over raw TCP and
VXI-11; libquenrix_emulator embeds the same emulator in test programs
(quenrix_emulator.h, pkg-config quenrix-emulator, CMake quenrix::emulator).")

set(CPACK_DEBIAN_QUENRIX-TOOLS_PACKAGE_NAME quenrix-tools)
set(CPACK_DEBIAN_QUENRIX-TOOLS_PACKAGE_DEPENDS "libquenrix ${QUENRIX_SAME_VERSION}")
set(CPACK_DEBIAN_QUENRIX-TOOLS_DESCRIPTION "command-line tools of the quenrix instrument driver
quenrix identifies instruments, sends SCPI (or opens a shell), reads and sets
attributes, copies files to and from the instrument, reads its error queue
and finds instruments on the network; quenrix-wavegen writes waveform files.")

set(CPACK_DEBIAN_PYTHON3-QUENRIX_PACKAGE_NAME python3-quenrix)
set(CPACK_DEBIAN_PYTHON3-QUENRIX_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON3-QUENRIX_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_PYTHON3-QUENRIX_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PYTHON3-QUENRIX_PACKAGE_DEPENDS "python3, libquenrix ${QUENRIX_SAME_VERSION}")
set(CPACK_DEBIAN_PYTHON3-QUENRIX_PACKAGE_RECOMMENDS "quenrix-emulator ${QUENRIX_SAME_VERSION}, python3-numpy")
set(CPACK_DEBIAN_PYTHON3-QUENRIX_DESCRIPTION "Python binding of the quenrix instrument driver
import quenrix: every export of libquenrix_64 through ctypes, sessions with
attributes by name, errors as exceptions, array results as numpy arrays, and
the embedded emulator for tests (with quenrix-emulator).")

include(CPack)
