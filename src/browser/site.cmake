# Lays out the site from the linked module and the page's own files: each
# script, module and style sheet under a name that carries a hash of its
# contents, so that a browser never mixes an old script with a new module,
# and the service worker's list of files and cache under the same hashes.
#
#   cmake -DMODULE_DIR=... -DPAGE_DIR=... -DSITE_DIR=... -DSOURCE_DIR=... \
#     -DGAME_VERSION=... -P site.cmake

file(MAKE_DIRECTORY ${SITE_DIR})
# What an earlier build left under other hashes goes.
file(GLOB stale ${SITE_DIR}/*)
if(stale)
  file(REMOVE ${stale})
endif()

set(sources
  ${MODULE_DIR}/thornwallowtrail.js
  ${MODULE_DIR}/thornwallowtrail.wasm)
set(all_hashes "")
foreach(source IN LISTS sources)
  get_filename_component(stem ${source} NAME_WLE)
  get_filename_component(extension ${source} LAST_EXT)
  file(SHA256 ${source} hash)
  string(SUBSTRING ${hash} 0 12 hash)
  string(APPEND all_hashes ${hash})
  set(name ${stem}.${hash}${extension})
  string(REPLACE "." "_" key ${stem}${extension})
  set(${key} ${name})
  configure_file(${source} ${SITE_DIR}/${name} COPYONLY)
endforeach()

# The page's scripts go without their comments and indentation, which a
# browser never needs (each file is compressed alone, so they would cost the
# first visit about 6 KB): whole-line comments, and a comment after code
# where the rest of its line holds no quote, so none is in a string.
function(strip_script variable)
  string(REGEX REPLACE "\n[ \t]*//[^\n]*" "" text "\n${${variable}}")
  string(REGEX REPLACE "[ \t]+//[^'\"`\n]*\n" "\n" text "${text}")
  string(REGEX REPLACE "\n[ \t]+" "\n" text "${text}")
  string(SUBSTRING "${text}" 1 -1 text)
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# The style sheet too, whose comments hold no '*'.
function(strip_style variable)
  string(REGEX REPLACE "/\\*[^*]*\\*/\n?" "" text "${${variable}}")
  string(REGEX REPLACE "\n[ \t]+" "\n" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# The page's script is a set of modules that import one another by name: each
# is named after its hash once the names of those it imports are written into
# it, so the modules it imports come first.
set(page_modules database settings log input tabs start saves place main)
set(PAGE_MODULES "")
foreach(module IN LISTS page_modules)
  file(READ ${PAGE_DIR}/${module}.js text)
  strip_script(text)
  foreach(imported IN LISTS hashed_modules)
    string(REPLACE "'./${imported}.js'" "'./${${imported}_js}'" text "${text}")
  endforeach()
  string(SHA256 hash "${text}")
  string(SUBSTRING ${hash} 0 12 hash)
  string(APPEND all_hashes ${hash})
  set(${module}_js ${module}.${hash}.js)
  list(APPEND hashed_modules ${module})
  file(WRITE ${SITE_DIR}/${${module}_js} "${text}")
  if(NOT module STREQUAL "main" AND NOT module STREQUAL "start")
    string(APPEND PAGE_MODULES ", '${${module}_js}'")
  endif()
endforeach()

file(READ ${PAGE_DIR}/style.css text)
strip_style(text)
string(SHA256 hash "${text}")
string(SUBSTRING ${hash} 0 12 hash)
string(APPEND all_hashes ${hash})
set(style_css style.${hash}.css)
file(WRITE ${SITE_DIR}/${style_css} "${text}")
string(SHA256 VERSION "${all_hashes}")
string(SUBSTRING ${VERSION} 0 12 VERSION)

# index.html and sw.js keep their names: they are what a visit asks for
# first, and they name the rest.
set(MODULE_SCRIPT ${thornwallowtrail_js})
set(MODULE_WASM ${thornwallowtrail_wasm})
set(PAGE_SCRIPT ${main_js})
set(START_SCRIPT ${start_js})
set(STYLE_SHEET ${style_css})
configure_file(${PAGE_DIR}/index.html ${SITE_DIR}/index.html @ONLY)
configure_file(${PAGE_DIR}/sw.js ${SITE_DIR}/sw.js @ONLY)
file(READ ${SITE_DIR}/sw.js text)
strip_script(text)
file(WRITE ${SITE_DIR}/sw.js "${text}")
foreach(file manifest.webmanifest icon.svg icon-192.png icon-512.png)
  configure_file(${PAGE_DIR}/${file} ${SITE_DIR}/${file} COPYONLY)
endforeach()

# What the page's About links to: the game's licence, and the notices of the
# runtime and libraries compiled into the module and its script.
configure_file(${SOURCE_DIR}/LICENSE ${SITE_DIR}/LICENSE.txt COPYONLY)
execute_process(COMMAND ${SOURCE_DIR}/packaging/notices web OUTPUT_FILE ${SITE_DIR}/NOTICES.txt
  COMMAND_ERROR_IS_FATAL ANY)
