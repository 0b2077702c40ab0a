# Writes a C++ header holding a text file's bytes as a raw string literal and the base64 of
# their SHA-256, for a Content-Security-Policy hash:
#   cmake -DINPUT=file -DOUTPUT=header.h -DNAME=kName [-DCDATA=ON] -P embed_text.cmake
# CDATA wraps a script in a commented-out CDATA section, so that the page stays well-formed XML.
file(READ "${INPUT}" text)
if(CDATA)
  if(text MATCHES "]]>|</script")
    message(FATAL_ERROR "${INPUT} holds ]]> or </script")
  endif()
  set(text "//<![CDATA[\n${text}//]]>\n")
endif()
if(text MATCHES "\\)embedded\"")
  message(FATAL_ERROR "${INPUT} holds the literal's closing delimiter")
endif()
string(SHA256 hex "${text}")
set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
set(base64 "")
# 32 bytes: ten groups of three, then two bytes and one '='.
foreach(at RANGE 0 62 6)
  string(SUBSTRING "${hex}" ${at} 6 group)
  string(LENGTH "${group}" length)
  if(length EQUAL 4)
    set(group "${group}00")
  endif()
  math(EXPR value "0x${group}")
  foreach(shift 18 12 6 0)
    if(length EQUAL 4 AND shift EQUAL 0)
      string(APPEND base64 "=")
    else()
      math(EXPR index "(${value} >> ${shift}) & 63")
      string(SUBSTRING "${alphabet}" ${index} 1 char)
      string(APPEND base64 "${char}")
    endif()
  endforeach()
endforeach()
file(WRITE "${OUTPUT}.tmp"
  "// Made by cmake/embed_text.cmake from ${INPUT}: do not edit.\n"
  "#pragma once\n"
  "inline constexpr const char ${NAME}[] = R\"embedded(${text})embedded\";\n"
  "inline constexpr const char ${NAME}Hash[] = \"sha256-${base64}\";\n")
configure_file("${OUTPUT}.tmp" "${OUTPUT}" COPYONLY)
file(REMOVE "${OUTPUT}.tmp")
