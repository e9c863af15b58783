# Install rules: the shared library, the public headers, a CMake package
# config (find_package(quenrix)) and a pkg-config file.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# Each rule names its component, the Debian package it goes into
# (cmake/packaging.cmake): the library itself, or its development files.
install(TARGETS quenrix_64 EXPORT quenrixTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT libquenrix NAMELINK_COMPONENT libquenrix-dev
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT libquenrix-dev
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT libquenrix
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES include/quenrix.h include/quenrix_vitypes.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  COMPONENT libquenrix-dev)
install(EXPORT quenrixTargets NAMESPACE quenrix:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/quenrix
  COMPONENT libquenrix-dev)

# quenrix::emulator is defined where the embeddable emulator is installed
# beside the library (it may come in a package of its own).
file(WRITE ${CMAKE_BINARY_DIR}/quenrixConfig.cmake.in
"@PACKAGE_INIT@\ninclude(\"\${CMAKE_CURRENT_LIST_DIR}/quenrixTargets.cmake\")
include(\"\${CMAKE_CURRENT_LIST_DIR}/quenrixEmulatorTargets.cmake\" OPTIONAL)\n")
configure_package_config_file(${CMAKE_BINARY_DIR}/quenrixConfig.cmake.in
  ${CMAKE_BINARY_DIR}/quenrixConfig.cmake INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/quenrix)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/quenrixConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/quenrixConfig.cmake ${CMAKE_BINARY_DIR}/quenrixConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/quenrix COMPONENT libquenrix-dev)

# pkg-config files find the prefix from where they lie, however deep the
# library folder is (lib, or lib/x86_64-linux-gnu on Debian).
file(RELATIVE_PATH QUENRIX_PC_TO_PREFIX "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
string(REGEX REPLACE "/$" "" QUENRIX_PC_TO_PREFIX "${QUENRIX_PC_TO_PREFIX}")
configure_file(${CMAKE_SOURCE_DIR}/cmake/quenrix.pc.in ${CMAKE_BINARY_DIR}/quenrix.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/quenrix.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT libquenrix-dev)

# The licence and the guides beside the examples' sources.
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT libquenrix)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/guide.md ${CMAKE_SOURCE_DIR}/docs/emulator.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT libquenrix-dev)
