# A manual page as plain text: groff's UTF-8 output without its overstrikes
# and with Windows line ends.
#   cmake -DGROFF=groff -DPAGE=x.1 -DTEXT=x.txt -P page_text.cmake
execute_process(COMMAND ${GROFF} -k -man -Tutf8 -P-cbou ${PAGE} OUTPUT_VARIABLE text
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${GROFF} failed on ${PAGE}: ${failed}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${TEXT} "${text}")
