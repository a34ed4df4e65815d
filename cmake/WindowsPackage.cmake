# What Windows users download: a zip of the two programs, and an installer
# made with NSIS (cmake/windows/installer.nsi).
set(windows_zip ${CMAKE_BINARY_DIR}/monoframe-${PROJECT_VERSION}-windows-x64.zip)
set(windows_installer ${CMAKE_BINARY_DIR}/monoframe-${PROJECT_VERSION}-setup.exe)
set(windows_programs ${CMAKE_BINARY_DIR}/programs)

add_custom_command(
  OUTPUT ${windows_zip} ${windows_installer}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${windows_programs} ${windows_zip}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${windows_programs}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:monoframe> $<TARGET_FILE:monoframe-convert> ${windows_programs}
  # No times or extra fields in the zip: the same programs give the same bytes.
  COMMAND ${CMAKE_COMMAND} -E env TZ=UTC touch -d 2026-01-01T00:00:00 ${windows_programs}/monoframe.exe
          ${windows_programs}/monoframe-convert.exe
  COMMAND zip -X -q -j ${windows_zip} ${windows_programs}/monoframe.exe ${windows_programs}/monoframe-convert.exe
  COMMAND makensis -V2 -DVERSION=${PROJECT_VERSION} -DICON=${CMAKE_BINARY_DIR}/res/monoframe.ico -DPROGRAMS=${windows_programs}
          -DOUTFILE=${windows_installer} ${PROJECT_SOURCE_DIR}/cmake/windows/installer.nsi
  DEPENDS monoframe monoframe-convert ${PROJECT_SOURCE_DIR}/cmake/windows/installer.nsi
  VERBATIM)
add_custom_target(monoframe_windows_package DEPENDS ${windows_zip} ${windows_installer})
