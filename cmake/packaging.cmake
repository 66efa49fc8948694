# SPDX-License-Identifier: GPL-3.0-or-later
# Debian package of the four programs, procsim-script, procsim-lab and
# procsim-exercise (cpack --preset deb).
set(CPACK_PACKAGE_NAME "procsim")
set(CPACK_PACKAGE_VENDOR "procsim developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Teaching simulator of process dispatching in a multiprogramming OS")
set(CPACK_PACKAGE_DESCRIPTION "Students compose process descriptors (a name, a priority, memory, up to three
devices and, in the fourth edition, input/output operations) and watch the
processes move between the run list, the list of available processes and the
list of processes waiting for devices, quantum by quantum, and record the run
in an INI protocol file.

The package holds the four editions of the simulator, procsim1 to procsim4,
procsim-script, which runs the same logic from a script of user events and
prints what the window shows, procsim-lab, a workbench that steps through,
explains, draws and compares runs, and procsim-exercise, which makes seeded
exercises with their keys, grades answers and exports them for learning
platforms.")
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
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")

# What a Debian package carries beside the programs: the copyright in the
# machine-readable format and the changelog, compressed.
set(PROCSIM_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
set(PROCSIM_CHANGELOG_GZ ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${PROCSIM_CHANGELOG_GZ}
                   COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/packaging/changelog > ${PROCSIM_CHANGELOG_GZ}
                   DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog)
add_custom_target(procsim_changelog ALL DEPENDS ${PROCSIM_CHANGELOG_GZ})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${PROCSIM_CHANGELOG_GZ} DESTINATION ${PROCSIM_DOC_DIR})

include(CPack)
