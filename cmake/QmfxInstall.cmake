# What `cmake --install build --prefix P` puts into P:
#   lib/        libZekQMFx, libZekCore, libMorvaneQMFx_impl, libMorvaneCore_impl (versioned
#               sonames, run path $ORIGIN: a tree moved elsewhere still loads)
#   include/ZekQMFx/   the public headers of ZekQMFx and ZekCore (the folder the exported
#               targets carry: a program includes "zekqmfxFile.h")
#   lib/cmake/ZekQMFx/   the package: imported targets ZekQMFx::ZekQMFx and ZekQMFx::ZekCore
#   lib/python3/dist-packages/zek/   the Python package (QMFX_INSTALL_PYTHONDIR)
#   share/ZekQMFx/csharp/   Pending.cs, the managed client code every C# program compiles
#               in (callback registration, pending exceptions, managed strings)
# Nothing of the layers (framework, grid library, storage, zip kit) is installed: they are
# linked into the libraries. The installed libraries and modules carry no debug information
# (as a Release build's; the build tree keeps it).
include(CMakePackageConfigHelpers)

set(QMFX_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/ZekQMFx CACHE STRING
    "Folder of the installed CMake package, relative to the prefix")
set(QMFX_INSTALL_PYTHONDIR lib/python3/dist-packages CACHE STRING
    "Folder that receives the Python package zek, relative to the prefix")
set(QMFX_INSTALL_HEADERDIR ${CMAKE_INSTALL_INCLUDEDIR}/ZekQMFx)

# qmfx_install_strip_debug(TARGET DESTINATION): drops the debug sections of the installed
# file of TARGET (in DESTINATION, relative to the prefix).
function(qmfx_install_strip_debug target destination)
  if(CMAKE_OBJCOPY)
    install(CODE "execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --strip-debug
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/$<TARGET_FILE_NAME:${target}>\"
                  COMMAND_ERROR_IS_FATAL ANY)")
  endif()
endfunction()

set(qmfx_libraries ZekQMFx ZekCore)
foreach(lib MorvaneQMFx_impl MorvaneCore_impl)
  if(TARGET ${lib})
    list(APPEND qmfx_libraries ${lib})
  endif()
endforeach()
set_target_properties(${qmfx_libraries} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
                      INSTALL_RPATH "$ORIGIN")

install(TARGETS ZekQMFx ZekCore EXPORT ZekQMFxTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
# The C# halves are found by their unversioned names (platform invoke), which the
# namelinks give.
foreach(lib MorvaneQMFx_impl MorvaneCore_impl)
  if(TARGET ${lib})
    install(TARGETS ${lib} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  endif()
endforeach()
foreach(lib ${qmfx_libraries})
  qmfx_install_strip_debug(${lib} ${CMAKE_INSTALL_LIBDIR})
endforeach()

get_target_property(qmfx_core_headers ZekCore QMFX_PUBLIC_HEADERS)
get_target_property(qmfx_api_headers ZekQMFxApi QMFX_PUBLIC_HEADERS)
install(FILES ${qmfx_core_headers} ${qmfx_api_headers} DESTINATION ${QMFX_INSTALL_HEADERDIR})
# What the C# halves hand out and who owns it, for a managed program's author, and the
# client code that registers its callbacks with them.
if(TARGET MorvaneQMFx_impl)
  install(FILES ${PROJECT_SOURCE_DIR}/Bindings/CSharp/Qmfx/zekqmfxCSharpOwnership.h
          DESTINATION ${QMFX_INSTALL_HEADERDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/Bindings/CSharp/Client/Pending.cs
          DESTINATION ${CMAKE_INSTALL_DATADIR}/ZekQMFx/csharp)
endif()

install(EXPORT ZekQMFxTargets NAMESPACE ZekQMFx:: DESTINATION ${QMFX_INSTALL_CMAKEDIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/ZekQMFxConfig.cmake.in
                              ${CMAKE_BINARY_DIR}/ZekQMFxConfig.cmake INSTALL_DESTINATION ${QMFX_INSTALL_CMAKEDIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/ZekQMFxConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/ZekQMFxConfig.cmake ${CMAKE_BINARY_DIR}/ZekQMFxConfigVersion.cmake
        DESTINATION ${QMFX_INSTALL_CMAKEDIR})

if(TARGET _qmfx AND TARGET _core)
  # The modules find the libraries from the package folder.
  file(RELATIVE_PATH qmfx_python_to_lib /prefix/${QMFX_INSTALL_PYTHONDIR}/zek /prefix/${CMAKE_INSTALL_LIBDIR})
  set_target_properties(_qmfx _core PROPERTIES INSTALL_RPATH "$ORIGIN/${qmfx_python_to_lib}")
  install(TARGETS _qmfx _core LIBRARY DESTINATION ${QMFX_INSTALL_PYTHONDIR}/zek)
  qmfx_install_strip_debug(_qmfx ${QMFX_INSTALL_PYTHONDIR}/zek)
  qmfx_install_strip_debug(_core ${QMFX_INSTALL_PYTHONDIR}/zek)
  install(FILES ${QMFX_PYTHON_DIR}/zek/__init__.py ${QMFX_PYTHON_DIR}/zek/qmfx.py ${QMFX_PYTHON_DIR}/zek/core.py
          DESTINATION ${QMFX_INSTALL_PYTHONDIR}/zek)
endif()
