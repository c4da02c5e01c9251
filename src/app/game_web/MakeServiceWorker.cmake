# Writes the game's service worker from its template: cmake -DTEMPLATE=... -DOUTPUT=...
# -DFILES="path;path;..." -P MakeServiceWorker.cmake. The worker caches the files by their
# names and checks each against the SHA-256 of its contents; the build hash is the SHA-256 of
# their names and contents, so it changes with any file.
cmake_minimum_required(VERSION 3.25)

set(digest "")
set(entries "")
foreach(file IN LISTS FILES)
  get_filename_component(name "${file}" NAME)
  file(SHA256 "${file}" hash)
  string(APPEND digest "${name} ${hash}\n")
  list(APPEND entries "\n  \"${name}\": \"${hash}\"")
endforeach()
string(SHA256 buildHash "${digest}")
string(SUBSTRING "${buildHash}" 0 16 TESSFALL_BUILD_HASH)
list(JOIN entries "," TESSFALL_FILES)
set(TESSFALL_FILES "{${TESSFALL_FILES}\n}")
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
