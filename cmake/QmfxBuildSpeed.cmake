# Build cost: unity batches for the layers, ccache and a faster linker when they
# are installed. None of them is required; a machine without them builds as before.

option(QMFX_UNITY_BUILD "Compile each layer in unity batches" ON)
set(QMFX_UNITY_BATCH 8 CACHE STRING "Sources per unity batch (0: the whole layer)")

# ccache, with paths taken relative to the source tree so that another clone on
# the same machine reuses the cache.
option(QMFX_CCACHE "Compile through ccache when it is installed" ON)
if(QMFX_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(QMFX_CCACHE_PROGRAM ccache)
  if(QMFX_CCACHE_PROGRAM)
    # The source tree (also for the fuzz projects, which include this file).
    get_filename_component(QMFX_CCACHE_BASEDIR ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/ccache-launch.sh.in ${CMAKE_BINARY_DIR}/ccache-launch.sh
                   @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                   WORLD_READ WORLD_EXECUTE)
    set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_BINARY_DIR}/ccache-launch.sh)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_BINARY_DIR}/ccache-launch.sh)
  endif()
endif()

# lld, else gold: both link the test programs several times faster than bfd.
option(QMFX_FAST_LINKER "Link with lld or gold when installed" ON)
if(QMFX_FAST_LINKER)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld QMFX_HAVE_LLD)
  if(QMFX_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  else()
    check_linker_flag(CXX -fuse-ld=gold QMFX_HAVE_GOLD)
    if(QMFX_HAVE_GOLD)
      add_link_options(-fuse-ld=gold)
    endif()
  endif()
endif()
