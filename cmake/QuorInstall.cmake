# `cmake --install`: what a host application needs to load and drive the
# five libraries, laid out by GNUInstallDirs:
#   bin/quorhost
#   lib/ the five libraries and the platform stand-in, each as
#        libNAME.so.VERSION, its SONAME libNAME.so.MAJOR and libNAME.so
#   lib/pkgconfig/quorlandoc.pc, lib/cmake/Quorlandoc/ (find_package)
#   include/quorlandoc/ the host's headers, in the folders of the source tree
#   share/quorlandoc/schema/ the vocabulary's XML Schema
# The unversioned names are part of what runs, not of the development files
# alone: hosts, the platform and the schema registry load the libraries by
# those names.  Every path between the files is relative ($ORIGIN), so the
# installed tree works wherever it is moved.
include(CMakePackageConfigHelpers)

set(QUOR_INSTALLED_LIBRARIES quorplatform kv_sd sdquor ccquor ex_xw vs_quor)
set(QUOR_HEADER_DIR ${CMAKE_INSTALL_INCLUDEDIR}/quorlandoc)
set(QUOR_SCHEMA_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/quorlandoc/schema)
set(QUOR_CMAKE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Quorlandoc)

# quor_relative_path(<var> <from> <to>): the path from one install folder to
# another, both relative to the prefix.
function(quor_relative_path var from to)
  file(RELATIVE_PATH rel /quor-prefix/${from} /quor-prefix/${to})
  string(REGEX REPLACE "/$" "" rel "${rel}")
  if(rel STREQUAL "")
    set(rel .)
  endif()
  set(${var} ${rel} PARENT_SCOPE)
endfunction()
quor_relative_path(QUOR_BIN_TO_LIB ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_LIBDIR})
quor_relative_path(QUOR_PKGCONFIG_TO_PREFIX ${CMAKE_INSTALL_LIBDIR}/pkgconfig "")

# The build tree lays programs and libraries out as an installed tree does
# (bin/ beside lib/), so these carry their install search paths from the
# start: rewriting the build's at install time would pad it with empty
# entries, which the loader takes for the current directory.
set_target_properties(${QUOR_INSTALLED_LIBRARIES} PROPERTIES
  VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
  INSTALL_RPATH "$ORIGIN" BUILD_WITH_INSTALL_RPATH ON)
set(quorhost_rpath "$ORIGIN/${QUOR_BIN_TO_LIB}")
if(NOT QUOR_BIN_TO_LIB STREQUAL "../lib")
  list(APPEND quorhost_rpath "$ORIGIN/../lib")  # the build tree's layout
endif()
set_target_properties(quorhost PROPERTIES INSTALL_RPATH "${quorhost_rpath}" BUILD_WITH_INSTALL_RPATH ON)

install(TARGETS ${QUOR_INSTALLED_LIBRARIES} EXPORT QuorlandocTargets LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS quorhost RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The headers a host includes: the component frame and each component's
# entries, the engine's exported functions, the registry, and the platform
# calls a host makes.  All are C and C++; nothing internal goes with them.
set(QUOR_HOST_HEADERS
  platform/plat.h platform/io.h platform/filter.h platform/da.h platform/ex.h platform/xo.h platform/ut.h
  platform/utbail.h
  components/frame/VwEntries.h components/xmlsource/VxQuor.h components/xmlwriter/ExXw.h
  engine/CcquorEntries.h engine/QuorChunkerApi.h
  core/sd/sd.h core/sd/sdmodule.h
  util/Export.h util/wchar16.h)
foreach(header IN LISTS QUOR_HOST_HEADERS)
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${header} DESTINATION ${QUOR_HEADER_DIR}/${folder})
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/include/QuorVersion.h DESTINATION ${QUOR_HEADER_DIR})

get_filename_component(schema_dir ${QUOR_VOCAB_SCHEMA} DIRECTORY)
install(FILES ${schema_dir}/quorlandoc.xsd ${schema_dir}/xml.xsd DESTINATION ${QUOR_SCHEMA_INSTALL_DIR})

configure_file(${CMAKE_CURRENT_LIST_DIR}/quorlandoc.pc.in ${CMAKE_BINARY_DIR}/quorlandoc.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/quorlandoc.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(EXPORT QuorlandocTargets NAMESPACE Quorlandoc:: DESTINATION ${QUOR_CMAKE_INSTALL_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/QuorlandocConfig.cmake.in
  ${CMAKE_BINARY_DIR}/QuorlandocConfig.cmake
  INSTALL_DESTINATION ${QUOR_CMAKE_INSTALL_DIR}
  PATH_VARS CMAKE_INSTALL_LIBDIR QUOR_HEADER_DIR QUOR_SCHEMA_INSTALL_DIR)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/QuorlandocConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/QuorlandocConfig.cmake ${CMAKE_BINARY_DIR}/QuorlandocConfigVersion.cmake
  DESTINATION ${QUOR_CMAKE_INSTALL_DIR})
