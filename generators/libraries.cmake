# Audio files decode through the system's libFLAC (FLAC, also written) and libmad (MPEG audio).
find_package(PkgConfig REQUIRED)
pkg_check_modules(BRV_FLAC REQUIRED IMPORTED_TARGET flac)
pkg_check_modules(BRV_MAD REQUIRED IMPORTED_TARGET mad)
target_link_libraries(brv_generators PUBLIC PkgConfig::BRV_FLAC PkgConfig::BRV_MAD)
