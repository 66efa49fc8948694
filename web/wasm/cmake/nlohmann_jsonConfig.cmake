# SPDX-License-Identifier: GPL-3.0-or-later
# nlohmann/json for the browser build: the Debian package's headers, copied
# apart so that the cross compiler never sees the rest of the host's /usr/include.
set(nlohmann_json_VERSION 3.11.2)
if(NOT TARGET nlohmann_json::nlohmann_json)
  set(_procsim_json_include ${CMAKE_BINARY_DIR}/host-headers)
  file(COPY /usr/include/nlohmann DESTINATION ${_procsim_json_include})
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
  target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${_procsim_json_include})
endif()
set(nlohmann_json_FOUND TRUE)
