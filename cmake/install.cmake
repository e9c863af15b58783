# Install rules: the shared library, the public headers, a CMake package
# config (find_package(quenrix)) and a pkg-config file.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS quenrix_64 EXPORT quenrixTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES include/quenrix.h include/quenrix_vitypes.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT quenrixTargets NAMESPACE quenrix:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/quenrix)

file(WRITE ${CMAKE_BINARY_DIR}/quenrixConfig.cmake.in
"@PACKAGE_INIT@\ninclude(\"\${CMAKE_CURRENT_LIST_DIR}/quenrixTargets.cmake\")\n")
configure_package_config_file(${CMAKE_BINARY_DIR}/quenrixConfig.cmake.in
  ${CMAKE_BINARY_DIR}/quenrixConfig.cmake INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/quenrix)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/quenrixConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/quenrixConfig.cmake ${CMAKE_BINARY_DIR}/quenrixConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/quenrix)

configure_file(${CMAKE_SOURCE_DIR}/cmake/quenrix.pc.in ${CMAKE_BINARY_DIR}/quenrix.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/quenrix.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The licence and the guides beside the examples' sources.
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_SOURCE_DIR}/docs/guide.md ${CMAKE_SOURCE_DIR}/docs/emulator.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
