# Warnings for every target of ours; errors too when MONOFRAME_WERROR is on (CI).
function(monoframe_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion)
  if(MONOFRAME_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
