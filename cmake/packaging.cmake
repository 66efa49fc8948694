# Debian package of the four programs and procsim-script (cpack --preset deb).
set(CPACK_PACKAGE_NAME "procsim")
set(CPACK_PACKAGE_VENDOR "procsim developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Teaching simulator of process dispatching in a multiprogramming OS")
set(CPACK_PACKAGE_CONTACT "procsim developers <procsim@example.org>")
set(CPACK_GENERATOR "DEB")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The platform plugins are only recommended by the Qt libraries, yet without
# them no window opens; DejaVu Sans stands in where Wine's fonts are missing.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wine")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION "education")
include(CPack)
