#pragma once
// What the exports of the C# native halves (libMorvaneQMFx_impl, libMorvaneCore_impl)
// hand out, and who owns it: the rules a managed program follows when it declares the
// exports itself (examples/qmfx_write_read.cs does). Installed with the public headers;
// it declares nothing.
//
// - First, before any other call, the program registers its callbacks with both
//   libraries: SWIGRegisterExceptionCallbacks_core and _qmfx (eleven exception kinds),
//   SWIGRegisterExceptionArgumentCallbacks_core and _qmfx (three argument exceptions) and
//   SWIGRegisterStringCallback_core (the managed strings the core half returns, as
//   Str_toUtf8 does); after each call it raises the exception a callback recorded. Until
//   then Str_toUtf8 returns null, and an export that refuses its arguments (a block of
//   another class, a null) returns 0 or null with a line on standard error and no
//   exception. share/ZekQMFx/csharp/Pending.cs of the installed SDK does both
//   (Pending.Register() once, Pending.Check(...) around each call); a program compiles it
//   in: mcs -out:app.exe app.cs <prefix>/share/ZekQMFx/csharp/Pending.cs, run with
//   LD_LIBRARY_PATH=<prefix>/lib mono app.exe.
// - new_<Class> takes one reference for the caller (FileSettings: a plain object);
//   delete_<Class> gives it back (FileSettings: deletes it). Every delete_ accepts null.
// - A Database or Case the program makes registers itself with its file, which does not
//   own it: keep it until the file is closed (deleting it earlier takes it out of the
//   file's lists).
// - Borrowed, valid until File_close, File_open or delete_File of their file (which end
//   what the file read): File_database, File_fileCase, File_settings, Case_properties,
//   and the string fields of FileSettings (valid while the settings live). Such a pointer
//   kept past that end reaches freed memory. A program that keeps a Database or Case
//   past it takes a reference of its own first, RefCountedObject_addRef (of the core
//   half) on the upcast (Database_SWIGUpcast, Case_SWIGUpcast), and gives it back with
//   RefCountedObject_release when done; the object then answers as one whose file is
//   closed (its id, name and block counts as read, no block read, nothing written).
// - Count-zero hand-over: blocks read back (Database_blockByIndex, Database_blockById)
//   and the images a case reads (Case_Snapshot_get, Case_image) arrive with the count 0
//   and nothing native holding them. The receiver must take a reference at once
//   (RefCountedObject_addRef on the upcast) and give it back when done; never pass them
//   to a delete_ without that reference.
// - Blocks read back come as Block pointers whatever their class; the managed side casts
//   them by Block_blockType. A member export of a block class given a block of another
//   class refuses it with an application exception naming the expected class.
// - Strings, vectors and matrices returned are new objects the caller frees with the
//   core half's delete_ of their type.
