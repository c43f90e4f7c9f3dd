# The info screen's two page addresses, checked when the build is configured:
# each must be an https address with a host name, written with characters
# that need no quoting in a C++ string; a release package (EPISODE_RELEASE)
# must not carry a placeholder, an address on a name reserved for examples
# (.invalid, .test, .example, .localhost, example.com/.net/.org), which
# never loads.
#
# Included by src/CMakeLists.txt. Run on its own as
#   cmake -DEPISODE_TERMS_OF_USE_URL=... -DEPISODE_PRIVACY_POLICY_URL=...
#         [-DEPISODE_RELEASE=ON] -P InfoLinks.cmake
# it checks the given pair the same way.

set(EPISODE_TERMS_OF_USE_PLACEHOLDER "https://tolvary.invalid/terms-of-use")
set(EPISODE_PRIVACY_POLICY_PLACEHOLDER "https://tolvary.invalid/privacy-policy")

# Sets `out` to what is wrong with `url`, or to an empty string.
function(episode_info_link_problem url out)
  set(label "[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?")
  set(rest "[A-Za-z0-9._~!$&'()*+,=:@%/?#-]*")
  if(NOT url MATCHES "^https://")
    set(problem "it is not an https address")
  elseif(NOT url MATCHES "^https://(${label})(\\.${label})*(:[0-9]+)?([/?#]${rest})?$")
    set(problem "it needs a host name after https:// and only the characters of an address")
  else()
    set(problem "")
  endif()
  set(${out} "${problem}" PARENT_SCOPE)
endfunction()

# True in `out` when `url` is on a name reserved for examples.
function(episode_info_link_is_placeholder url out)
  string(REGEX REPLACE "^https://([^/:?#]*).*$" "\\1" host "${url}")
  string(TOLOWER "${host}" host)
  if(host MATCHES "(^|\\.)(invalid|test|example|localhost)$" OR
     host MATCHES "(^|\\.)example\\.(com|net|org)$")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Stops the configuration with one message per bad address.
function(episode_check_info_links terms privacy release)
  set(errors "")
  foreach(entry "EPISODE_TERMS_OF_USE_URL|${terms}" "EPISODE_PRIVACY_POLICY_URL|${privacy}")
    string(FIND "${entry}" "|" bar)
    string(SUBSTRING "${entry}" 0 ${bar} name)
    math(EXPR from "${bar} + 1")
    string(SUBSTRING "${entry}" ${from} -1 url)
    episode_info_link_problem("${url}" problem)
    if(problem)
      string(APPEND errors "\n  ${name} '${url}': ${problem}.")
    elseif(release)
      episode_info_link_is_placeholder("${url}" placeholder)
      if(placeholder)
        string(APPEND errors
          "\n  ${name} '${url}' is a placeholder that never loads; a release package needs the real page.")
      endif()
    endif()
  endforeach()
  if(errors)
    message(FATAL_ERROR "The info screen's page addresses cannot be used:${errors}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  episode_check_info_links("${EPISODE_TERMS_OF_USE_URL}" "${EPISODE_PRIVACY_POLICY_URL}" "${EPISODE_RELEASE}")
endif()
