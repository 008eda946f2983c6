# qmfx_layer(NAME SOURCES... [DEPS libs...])
# Declares a layer library; its folder is its public include directory.
# Layers compile as unity builds (QMFX_UNITY_BUILD, QMFX_UNITY_BATCH sources a
# unit), so file-local names must stay unique within a layer.
function(qmfx_layer name)
  cmake_parse_arguments(L "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT L_SOURCES)
    message(STATUS "layer ${name}: no sources yet")
    return()
  endif()
  add_library(${name} STATIC ${L_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  if(L_DEPS)
    target_link_libraries(${name} PUBLIC ${L_DEPS})
  endif()
  qmfx_unity(${name})
  set_property(GLOBAL APPEND PROPERTY QMFX_LAYERS ${name})
endfunction()

# qmfx_unity(TARGET): compiles the target's sources in unity batches when
# QMFX_UNITY_BUILD is on.
function(qmfx_unity target)
  if(QMFX_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QMFX_UNITY_BATCH})
  endif()
endfunction()
