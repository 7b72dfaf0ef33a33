# Lays out the site from the linked module and the page's own files: each
# script, module and style sheet under a name that carries a hash of its
# contents, so that a browser never mixes an old script with a new module,
# and the service worker's list of files and cache under the same hashes.
#
#   cmake -DMODULE_DIR=... -DPAGE_DIR=... -DSITE_DIR=... -P site.cmake

file(MAKE_DIRECTORY ${SITE_DIR})
# What an earlier build left under other hashes goes.
file(GLOB stale ${SITE_DIR}/*)
if(stale)
  file(REMOVE ${stale})
endif()

set(sources
  ${MODULE_DIR}/thornwallowtrail.js
  ${MODULE_DIR}/thornwallowtrail.wasm
  ${PAGE_DIR}/main.js
  ${PAGE_DIR}/style.css)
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
string(SHA256 VERSION "${all_hashes}")
string(SUBSTRING ${VERSION} 0 12 VERSION)

# index.html and sw.js keep their names: they are what a visit asks for
# first, and they name the rest.
set(MODULE_SCRIPT ${thornwallowtrail_js})
set(MODULE_WASM ${thornwallowtrail_wasm})
set(PAGE_SCRIPT ${main_js})
set(STYLE_SHEET ${style_css})
configure_file(${PAGE_DIR}/index.html ${SITE_DIR}/index.html @ONLY)
configure_file(${PAGE_DIR}/sw.js ${SITE_DIR}/sw.js @ONLY)
foreach(file manifest.webmanifest icon.svg icon-192.png icon-512.png)
  configure_file(${PAGE_DIR}/${file} ${SITE_DIR}/${file} COPYONLY)
endforeach()
