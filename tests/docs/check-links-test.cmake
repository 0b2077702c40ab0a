# Runs scripts/check-links.cmake on documents written here: links it must accept, and one line
# for each kind of broken link, each of which it must name with its line.
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/root/sub")
set(root "${WORK}/root")

set(good [=[
# Title
## A `code` heading, with: punctuation!
## A `code` heading, with: punctuation!
[self](#title) [again](#a-code-heading-with-punctuation-1) ![pic](pic.png "A title")
[text over
two lines](other.md#part) [site](https://example.org/a;b) [mail](mailto:a@example.org)
<img src="pic.png" alt="x"> [spaced](<my%20file.txt>) [folder](sub/)
[ref]: other.md
A span `[code](missing.md)` and ``[code `too`](missing.md)`` are not links.
```sh
[fenced](missing.md)
## not a heading
```
<a id="here"></a>[id](#here) [query](other.md?x=1#part) [end](#not-a-heading)
## Not a heading
]=])
file(WRITE "${root}/good.md" "${good}")
string(REPLACE "\n" "\r\n" good_crlf "${good}")
file(WRITE "${root}/good-crlf.txt" "${good_crlf}")
file(WRITE "${root}/other.md" "## Part\n[deeper](sub/deep.ksy)\n")
file(WRITE "${root}/sub/deep.ksy" "meta: {}\n")
file(WRITE "${root}/pic.png" "png")
file(WRITE "${root}/my file.txt" "text")
file(WRITE "${WORK}/outside.md" "# Outside\n")

file(WRITE "${root}/bad.md" [=[
# Bad
![gone](missing.png)
[no heading](#nowhere)
[other heading](good.md#nowhere)
[absolute](/etc/hostname)
[empty]()
[up](../outside.md)
[ref]: gone.md
<img src="gone.gif">
[case](Pic.png)
[fenced heading](good.md#not-a-heading-1)
]=])
# With CR LF line ends (the Windows zip's texts) a fence still closes, and what follows is checked.
file(WRITE "${root}/bad-crlf.txt"
  "# Bad\r\n```\r\n[fenced](missing.png)\r\n```\r\n[after](missing.png)\r\n")

function(check expect_ok expected)
  execute_process(COMMAND ${CMAKE_COMMAND} -P "${CHECK_LINKS}" -- ${ARGN}
    WORKING_DIRECTORY "${root}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "CMake Error.*$" "" err "${err}")
  if(NOT err STREQUAL expected)
    message(SEND_ERROR "check-links ${ARGN}: printed\n${err}\nnot\n${expected}")
  endif()
  if(expect_ok AND NOT status EQUAL 0)
    message(SEND_ERROR "check-links ${ARGN}: failed on good links")
  elseif(NOT expect_ok AND status EQUAL 0)
    message(SEND_ERROR "check-links ${ARGN}: passed broken links")
  endif()
endfunction()

check(ON "" --inside . good.md good-crlf.txt other.md)
check(OFF "bad.md:2: missing.png: no such file
bad.md:3: #nowhere: no heading or id 'nowhere' there
bad.md:4: good.md#nowhere: no heading or id 'nowhere' there
bad.md:5: /etc/hostname: an absolute path, which holds on no other machine
bad.md:6: an empty link
bad.md:7: ../outside.md: outside ${root}
bad.md:8: gone.md: no such file
bad.md:9: gone.gif: no such file
bad.md:10: Pic.png: no such file
bad.md:11: good.md#not-a-heading-1: no heading or id 'not-a-heading-1' there
" --inside . bad.md)
check(OFF "bad-crlf.txt:5: missing.png: no such file
" bad-crlf.txt)
# Without --inside a link may leave the folder; a document that is not there is named.
check(OFF "bad.md:2: missing.png: no such file
bad.md:3: #nowhere: no heading or id 'nowhere' there
bad.md:4: good.md#nowhere: no heading or id 'nowhere' there
bad.md:5: /etc/hostname: an absolute path, which holds on no other machine
bad.md:6: an empty link
bad.md:8: gone.md: no such file
bad.md:9: gone.gif: no such file
bad.md:10: Pic.png: no such file
bad.md:11: good.md#not-a-heading-1: no heading or id 'not-a-heading-1' there
gone.md: no such file
" bad.md gone.md)

# What the install rules carry beside a document: all it links, through its Markdown files too.
include("${CHECK_LINKS}")
ridedov_doc_files("${root}/good.md" files)
list(TRANSFORM files REPLACE "^${root}/" "")
list(SORT files)
if(NOT files STREQUAL "my file.txt;other.md;pic.png;sub/deep.ksy")
  message(SEND_ERROR "ridedov_doc_files(good.md) gave: ${files}")
endif()
