# Checks that a Windows program needs no DLL but those every Windows has in
# its system folder, so that it runs from the zip with nothing installed:
#   cmake -DOBJDUMP=... -DPROGRAM=... -P check_imports.cmake
# Today the program imports KERNEL32.dll and msvcrt.dll; ADVAPI32.dll and
# USER32.dll are also in every Windows and would be as good. A DLL of the
# compiler's runtime (libstdc++-6.dll, libgcc_s_seh-1.dll,
# libwinpthread-1.dll) means the static link failed.
cmake_minimum_required(VERSION 3.25)
set(system_dlls kernel32.dll msvcrt.dll advapi32.dll user32.dll)

execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM}
  OUTPUT_VARIABLE headers RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${PROGRAM} failed")
endif()
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
if(NOT imports)
  message(FATAL_ERROR "no imported DLL found in ${PROGRAM}: not a Windows program?")
endif()
foreach(import IN LISTS imports)
  string(REPLACE "DLL Name: " "" dll "${import}")
  string(STRIP "${dll}" dll)
  string(TOLOWER "${dll}" lower)
  if(NOT lower IN_LIST system_dlls)
    message(FATAL_ERROR "${PROGRAM} needs ${dll}, which Windows does not come with")
  endif()
  message(STATUS "imports ${dll}")
endforeach()
