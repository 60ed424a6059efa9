# Installation: headers, both libraries, the conversion tables, a
# pkg-config file and a CMake package.
#
#   include/ocrutil/*.h
#   lib/libocrutil.so.<major> (+ links) and lib/libocrutil_core.a
#     (MinGW: bin/ocrutil.dll, lib/ocrutil.lib, lib/libocrutil_core.a)
#   share/ocrutil/big5gb.tbx, gbbig5.tbx
#   lib/pkgconfig/ocrutil.pc             variable tabledir
#   lib/cmake/ocrutil/ocrutilConfig.cmake, ocrutilConfigVersion.cmake,
#     ocrutilTargets*.cmake              targets ocrutil::ocrutil (shared)
#                                        and ocrutil::ocrutil_core (static),
#                                        variable OCRUTIL_TABLE_DIR
#
# Every installed path is relative to the prefix, so the tree can be moved.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(OCRUTIL_INSTALL_TABLEDIR ${CMAKE_INSTALL_DATADIR}/ocrutil)
set(OCRUTIL_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/ocrutil)

install(TARGETS ocrutil ocrutil_core EXPORT ocrutilTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/ocrutil
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

file(GLOB OCRUTIL_DATA_TABLES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/*.tbx)
install(FILES ${OCRUTIL_DATA_TABLES} DESTINATION ${OCRUTIL_INSTALL_TABLEDIR})

install(EXPORT ocrutilTargets NAMESPACE ocrutil::
  DESTINATION ${OCRUTIL_INSTALL_CMAKEDIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/ocrutilConfig.cmake.in
  ${PROJECT_BINARY_DIR}/ocrutilConfig.cmake
  INSTALL_DESTINATION ${OCRUTIL_INSTALL_CMAKEDIR}
  PATH_VARS OCRUTIL_INSTALL_TABLEDIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/ocrutilConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/ocrutilConfig.cmake
  ${PROJECT_BINARY_DIR}/ocrutilConfigVersion.cmake
  DESTINATION ${OCRUTIL_INSTALL_CMAKEDIR})

# The .pc file finds its prefix from its own place (pcfiledir), so a moved
# tree stays usable.
set(OCRUTIL_PC_LIBS_PRIVATE "")
if(WIN32)
  set(OCRUTIL_PC_LIBS_PRIVATE "-luser32")
endif()
file(RELATIVE_PATH OCRUTIL_PC_TO_PREFIX
  /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" OCRUTIL_PC_TO_PREFIX "${OCRUTIL_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/ocrutil.pc.in ${PROJECT_BINARY_DIR}/ocrutil.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/ocrutil.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
