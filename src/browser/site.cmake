# Lays out the site from the linked module and the page's own files: each
# script, module and style sheet under a name that carries a hash of its
# contents, so that a browser never mixes an old script with a new module,
# and the service worker's list of files and cache under the same hashes.
#
#   cmake -DMODULE_DIR=... -DPAGE_DIR=... -DSITE_DIR=... -DSOURCE_DIR=... \
#     -DGAME_VERSION=... -DTERSER=... -P site.cmake

cmake_minimum_required(VERSION 3.25)
file(MAKE_DIRECTORY ${SITE_DIR})
# What an earlier build left under other hashes goes.
file(GLOB stale ${SITE_DIR}/*)
if(stale)
  file(REMOVE ${stale})
endif()

set(all_hashes "")
file(SHA256 ${MODULE_DIR}/thornwallowtrail.wasm hash)
string(SUBSTRING ${hash} 0 12 hash)
string(APPEND all_hashes ${hash})
set(thornwallowtrail_wasm thornwallowtrail.${hash}.wasm)
configure_file(${MODULE_DIR}/thornwallowtrail.wasm ${SITE_DIR}/${thornwallowtrail_wasm} COPYONLY)

# Scripts go minified by terser: comments and blanks out, local names
# shortened, properties and exported names kept (the page reaches the
# module's by name). Strings keep their single quotes, in which modules name
# each other and the worker names the files.
function(minify variable)
  string(SHA256 hash "${${variable}}")
  set(input ${SITE_DIR}/.minify-${hash}.js)
  file(WRITE ${input} "${${variable}}")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
      ${TERSER} ${input} ${ARGN} --compress --mangle --format quote_style=1
    OUTPUT_VARIABLE text
    COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE ${input})
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# The style sheet loses its comments, which hold no '*', and indentation.
function(strip_style variable)
  string(REGEX REPLACE "/\\*[^*]*\\*/\n?" "" text "${${variable}}")
  string(REGEX REPLACE "\n[ \t]+" "\n" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# The page's script is a set of modules that import one another by name: each
# is named after its hash once the names of those it imports are written into
# it, so the modules it imports come first. Every script of the page but the
# service worker is a module; their order comes from their imports.
file(GLOB module_paths ${PAGE_DIR}/*.js)
list(SORT module_paths)
set(page_modules "")
foreach(path IN LISTS module_paths)
  get_filename_component(module ${path} NAME_WLE)
  if(NOT module STREQUAL "sw")
    list(APPEND page_modules ${module})
    file(STRINGS ${path} lines REGEX "from '\\./[a-z_]+\\.js'")
    set(${module}_imports "")
    foreach(line IN LISTS lines)
      string(REGEX MATCH "from '\\./([a-z_]+)\\.js'" found "${line}")
      list(APPEND ${module}_imports ${CMAKE_MATCH_1})
    endforeach()
  endif()
endforeach()
set(ordered "")
function(place_after_imports module trail)
  if(module IN_LIST ordered)
    return()
  endif()
  if(module IN_LIST trail)
    message(FATAL_ERROR "the page's modules import one another in a circle: ${trail};${module}")
  endif()
  foreach(imported IN LISTS ${module}_imports)
    if(NOT imported IN_LIST page_modules)
      message(FATAL_ERROR "${module}.js imports ${imported}.js, which page/ lacks")
    endif()
    place_after_imports(${imported} "${trail};${module}")
  endforeach()
  list(APPEND ordered ${module})
  set(ordered "${ordered}" PARENT_SCOPE)
endfunction()
foreach(module IN LISTS page_modules)
  place_after_imports(${module} "")
endforeach()

set(PAGE_MODULES "")
foreach(module IN LISTS ordered)
  file(READ ${PAGE_DIR}/${module}.js text)
  foreach(imported IN LISTS hashed_modules)
    string(REPLACE "'./${imported}.js'" "'./${${imported}_js}'" text "${text}")
  endforeach()
  minify(text --module)
  string(SHA256 hash "${text}")
  string(SUBSTRING ${hash} 0 12 hash)
  string(APPEND all_hashes ${hash})
  set(${module}_js ${module}.${hash}.js)
  list(APPEND hashed_modules ${module})
  file(WRITE ${SITE_DIR}/${${module}_js} "${text}")
  # The page names the first and the one that starts the others; the worker
  # keeps the rest by name too.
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

# The module's script, emscripten's, which its factory's name and the
# properties the page uses leave reachable.
file(READ ${MODULE_DIR}/thornwallowtrail.js text)
minify(text)
string(SHA256 hash "${text}")
string(SUBSTRING ${hash} 0 12 hash)
string(APPEND all_hashes ${hash})
set(thornwallowtrail_js thornwallowtrail.${hash}.js)
file(WRITE ${SITE_DIR}/${thornwallowtrail_js} "${text}")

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
minify(text)
file(WRITE ${SITE_DIR}/sw.js "${text}")
foreach(file manifest.webmanifest icon.svg icon-192.png icon-512.png)
  configure_file(${PAGE_DIR}/${file} ${SITE_DIR}/${file} COPYONLY)
endforeach()

# What the page's About links to: the game's licence, and the notices of the
# runtime and libraries compiled into the module and its script.
configure_file(${SOURCE_DIR}/LICENSE ${SITE_DIR}/LICENSE.txt COPYONLY)
execute_process(COMMAND ${SOURCE_DIR}/packaging/notices web OUTPUT_FILE ${SITE_DIR}/NOTICES.txt
  COMMAND_ERROR_IS_FATAL ANY)
