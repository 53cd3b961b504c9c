# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 Lorvane maintainers
# Run by cpack on the installed files, before it packs them: drops the compiler's .comment
# section from the stripped programs, as Debian's own packaging does when it strips them.
file(GLOB_RECURSE programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/bin/*")
foreach(program IN LISTS programs)
  execute_process(COMMAND ${CPACK_LORVANE_OBJCOPY} --remove-section=.comment ${program}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "objcopy could not drop the .comment section of ${program}")
  endif()
endforeach()
