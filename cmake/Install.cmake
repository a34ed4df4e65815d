# What `cmake --install` and the Debian package put on a machine: the two
# programs, and the desktop entry, the file type, the icons, the AppStream
# metainfo and the man pages in their standard places.
include(GNUInstallDirs)

foreach(program monoframe monoframe-convert monoframe-thumbnailer)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# The desktop entry (starting "monoframe" from the PATH), the file type and
# the icons come from the same code that registers the program at start-up.
set(desktop_share ${CMAKE_BINARY_DIR}/desktop-share)
add_custom_command(
  OUTPUT ${desktop_share}/applications/monoframe.desktop
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${desktop_share}
  COMMAND monoframe_write_desktop_files ${desktop_share}
  DEPENDS monoframe_write_desktop_files
  VERBATIM)
add_custom_target(monoframe_desktop_files ALL DEPENDS ${desktop_share}/applications/monoframe.desktop)
install(DIRECTORY ${desktop_share}/ DESTINATION ${CMAKE_INSTALL_DATADIR})

# The AppStream metadata, the man pages and the changelog name the version
# that the build gives them (@MONOFRAME_VERSION@).
configure_file(${PROJECT_SOURCE_DIR}/res/org.example.monoframe.metainfo.xml
               ${CMAKE_BINARY_DIR}/package/org.example.monoframe.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package/org.example.monoframe.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The man pages and the changelog are installed compressed, as Debian's policy
# has it (gzip -9n: the most compression, and no name or time in the header,
# so the same input gives the same bytes).
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${CMAKE_BINARY_DIR}/package/changelog @ONLY)
set(compressed_files)
foreach(page monoframe.1 monoframe-convert.1 monoframe-thumbnailer.1)
  configure_file(${PROJECT_SOURCE_DIR}/res/${page} ${CMAKE_BINARY_DIR}/package/${page} @ONLY)
endforeach()
foreach(source ${CMAKE_BINARY_DIR}/package/monoframe.1 ${CMAKE_BINARY_DIR}/package/monoframe-convert.1
               ${CMAKE_BINARY_DIR}/package/monoframe-thumbnailer.1 ${CMAKE_BINARY_DIR}/package/changelog)
  get_filename_component(name ${source} NAME)
  set(compressed ${CMAKE_BINARY_DIR}/package/${name}.gz)
  add_custom_command(OUTPUT ${compressed}
    COMMAND gzip -9n -c ${source} > ${compressed}
    DEPENDS ${source})
  list(APPEND compressed_files ${compressed})
endforeach()
add_custom_target(monoframe_compressed_files ALL DEPENDS ${compressed_files})
install(FILES ${CMAKE_BINARY_DIR}/package/monoframe.1.gz ${CMAKE_BINARY_DIR}/package/monoframe-convert.1.gz
              ${CMAKE_BINARY_DIR}/package/monoframe-thumbnailer.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_BINARY_DIR}/package/changelog.gz ${CMAKE_CURRENT_LIST_DIR}/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# A deliberate choice that lintian would report, with the reason beside it.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME monoframe)

# What scripts/run builds: what is installed, without the tests and benchmarks.
add_custom_target(programs)
foreach(target monoframe monoframe-convert monoframe-thumbnailer pixbufloader-ota
               monoframe_desktop_files monoframe_compressed_files)
  if(TARGET ${target})
    add_dependencies(programs ${target})
  endif()
endforeach()

set(CPACK_PACKAGE_NAME monoframe)
set(CPACK_PACKAGE_VENDOR "The Monoframe developers")
set(CPACK_PACKAGE_VERSION ${MONOFRAME_VERSION})
set(CPACK_PACKAGE_CONTACT "The Monoframe developers <monoframe@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "view one-bit phone pictures and convert them to and from OTA")
# Debian's control file takes the lines as they are: each under 80 characters.
set(CPACK_PACKAGE_DESCRIPTION "Monoframe opens the small one-bit pictures that mobile phones exchange in
text messages, from an OTA bitmap (.ota) or a picture of another kind that
monoframe --help lists, shows it, and saves it converted: an OTA bitmap as a
BMP file, any other picture as an OTA bitmap. monoframe-convert does the same
without a window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The libraries the programs link come from dpkg-shlibdeps; the start-up
# registration runs the desktop's cache tools.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "shared-mime-info, desktop-file-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
# The removal notes that users' own registrations stay (monoframe --unregister).
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/prerm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
