// The C# twin of qmfx_write_read.cpp: writes the model of the small meshed bracket
// with two load states and its results into QMFx files (one with binary data entries,
// signed, one with text entries) through the flat exports of libMorvaneQMFx_impl and
// libMorvaneCore_impl, then opens each file again and lists what it holds, in the
// C++ example's words.
//
// It writes the same model block for block, but for the set of the clamped elements
// (the binding has no set exports).
//
// As every managed client of the binding does, it registers its callbacks first and
// raises the pending exception after each call (../Bindings/CSharp/Client/Pending.cs,
// installed as share/ZekQMFx/csharp/Pending.cs),
// frees what the exports return with the delete export of its type, and takes a
// reference at once to each block and image it reads back (they arrive with the count
// 0), giving it back when done.
//
// Build: mcs -out:qmfx_write_read.exe qmfx_write_read.cs ../Bindings/CSharp/Client/Pending.cs
// (against an installed SDK: <prefix>/share/ZekQMFx/csharp/Pending.cs in place of the last)
// Usage: mono qmfx_write_read.exe [output.qmfx]   (default: bracket.qmfx), with the two
// native libraries on LD_LIBRARY_PATH (build/csharp, or <prefix>/lib). The text form is written beside the file, with
// "_text" before the extension.
using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Runtime.InteropServices;
using System.Text;

// The exports of libMorvaneCore_impl this program calls.
static class Core
{
    const string Lib = "MorvaneCore_impl";
    const string P = "CSharp_VarnokfMorvane_";

    [DllImport(Lib, EntryPoint = P + "new_Str__SWIG_2___")]
    public static extern IntPtr new_Str([MarshalAs(UnmanagedType.LPWStr)] string text);
    [DllImport(Lib, EntryPoint = P + "delete_Str___")] public static extern void delete_Str(IntPtr s);
    [DllImport(Lib, EntryPoint = P + "Str_toUtf8___")] public static extern IntPtr Str_toUtf8(IntPtr s);

    [DllImport(Lib, EntryPoint = P + "new_InitializationOptions__SWIG_1___")]
    public static extern IntPtr new_InitializationOptions();
    [DllImport(Lib, EntryPoint = P + "delete_InitializationOptions___")]
    public static extern void delete_InitializationOptions(IntPtr options);
    [DllImport(Lib, EntryPoint = P + "CoreComponent_initialize___")]
    public static extern IntPtr CoreComponent_initialize(IntPtr options);
    [DllImport(Lib, EntryPoint = P + "Instance_SWIGUpcast___")] public static extern IntPtr Instance_SWIGUpcast(IntPtr i);
    [DllImport(Lib, EntryPoint = P + "RefCountedObject_addRef___")] public static extern void addRef(IntPtr o);
    [DllImport(Lib, EntryPoint = P + "RefCountedObject_release___")] public static extern void release(IntPtr o);

    [DllImport(Lib, EntryPoint = P + "new_IntArr__SWIG_0___")] public static extern IntPtr new_IntArr();
    [DllImport(Lib, EntryPoint = P + "delete_IntArr___")] public static extern void delete_IntArr(IntPtr l);
    [DllImport(Lib, EntryPoint = P + "IntArr_Add___")] public static extern void IntArr_Add(IntPtr l, int v);
    [DllImport(Lib, EntryPoint = P + "IntArr_size___")] public static extern uint IntArr_size(IntPtr l);
    [DllImport(Lib, EntryPoint = P + "IntArr_getitem___")] public static extern int IntArr_getitem(IntPtr l, int i);
    [DllImport(Lib, EntryPoint = P + "new_FloatArr__SWIG_0___")] public static extern IntPtr new_FloatArr();
    [DllImport(Lib, EntryPoint = P + "delete_FloatArr___")] public static extern void delete_FloatArr(IntPtr l);
    [DllImport(Lib, EntryPoint = P + "FloatArr_Add___")] public static extern void FloatArr_Add(IntPtr l, float v);
    [DllImport(Lib, EntryPoint = P + "FloatArr_size___")] public static extern uint FloatArr_size(IntPtr l);
    [DllImport(Lib, EntryPoint = P + "FloatArr_getitem___")] public static extern float FloatArr_getitem(IntPtr l, int i);

    [DllImport(Lib, EntryPoint = P + "new_Variant__SWIG_2___")] public static extern IntPtr new_Variant(int v);
    [DllImport(Lib, EntryPoint = P + "new_Variant__SWIG_4___")] public static extern IntPtr new_Variant(double v);
    [DllImport(Lib, EntryPoint = P + "new_Variant__SWIG_10___")] public static extern IntPtr new_Variant(string v);
    [DllImport(Lib, EntryPoint = P + "delete_Variant___")] public static extern void delete_Variant(IntPtr v);
    [DllImport(Lib, EntryPoint = P + "new_PropertySet__SWIG_0___")] public static extern IntPtr new_PropertySet(IntPtr classType);
    [DllImport(Lib, EntryPoint = P + "delete_PropertySet___")] public static extern void delete_PropertySet(IntPtr s);
    [DllImport(Lib, EntryPoint = P + "PropertySet_setValue___")]
    public static extern void PropertySet_setValue(IntPtr s, IntPtr key, IntPtr value);
    [DllImport(Lib, EntryPoint = P + "PropertySet_ClassType_get___")]
    public static extern IntPtr PropertySet_ClassType_get(IntPtr s);
    [DllImport(Lib, EntryPoint = P + "new_PropertySetCollection__SWIG_0___")]
    public static extern IntPtr new_PropertySetCollection();
    [DllImport(Lib, EntryPoint = P + "delete_PropertySetCollection___")]
    public static extern void delete_PropertySetCollection(IntPtr c);
    [DllImport(Lib, EntryPoint = P + "PropertySetCollection_addPropertySet___")]
    public static extern void PropertySetCollection_addPropertySet(IntPtr c, IntPtr s);
    [DllImport(Lib, EntryPoint = P + "PropertySetCollection_Count_get___")]
    public static extern uint PropertySetCollection_Count_get(IntPtr c);
    [DllImport(Lib, EntryPoint = P + "PropertySetCollection_propertySet___")]
    public static extern IntPtr PropertySetCollection_propertySet(IntPtr c, uint index);

    [DllImport(Lib, EntryPoint = P + "new_Image__SWIG_0___")] public static extern IntPtr new_Image();
    [DllImport(Lib, EntryPoint = P + "delete_Image___")] public static extern void delete_Image(IntPtr image);
    [DllImport(Lib, EntryPoint = P + "Image_setFromRgb___")]
    public static extern void Image_setFromRgb(IntPtr image, byte[] buffer, uint width, uint height);
    [DllImport(Lib, EntryPoint = P + "Image_Width_get___")] public static extern uint Image_Width_get(IntPtr image);
    [DllImport(Lib, EntryPoint = P + "Image_Height_get___")] public static extern uint Image_Height_get(IntPtr image);
    [DllImport(Lib, EntryPoint = P + "Image_SWIGUpcast___")] public static extern IntPtr Image_SWIGUpcast(IntPtr image);

    [DllImport(Lib, EntryPoint = P + "new_Mat4d__SWIG_0___")] public static extern IntPtr new_Mat4d();
    [DllImport(Lib, EntryPoint = P + "delete_Mat4d___")] public static extern void delete_Mat4d(IntPtr m);
    [DllImport(Lib, EntryPoint = P + "Mat4d_rowCol___")] public static extern double Mat4d_rowCol(IntPtr m, int row, int col);
    [DllImport(Lib, EntryPoint = P + "Mat4d_setRowCol___")]
    public static extern void Mat4d_setRowCol(IntPtr m, int row, int col, double value);
}

// The exports of libMorvaneQMFx_impl this program calls.
static class Qmfx
{
    const string Lib = "MorvaneQMFx_impl";
    const string P = "CSharp_VarnokfMorvanefQMFx_";

    [DllImport(Lib, EntryPoint = P + "QMFxComponent_initialize___")]
    public static extern uint QMFxComponent_initialize(IntPtr instance);
    [DllImport(Lib, EntryPoint = P + "QMFxComponent_versionString___")]
    public static extern IntPtr QMFxComponent_versionString();

    [DllImport(Lib, EntryPoint = P + "new_FileSettings___")] public static extern IntPtr new_FileSettings();
    [DllImport(Lib, EntryPoint = P + "delete_FileSettings___")] public static extern void delete_FileSettings(IntPtr s);
    [DllImport(Lib, EntryPoint = P + "FileSettings_Binary_set___")]
    public static extern void FileSettings_Binary_set(IntPtr s, uint value);
    [DllImport(Lib, EntryPoint = P + "FileSettings_CreateDigitalSignature_set___")]
    public static extern void FileSettings_CreateDigitalSignature_set(IntPtr s, uint value);
    [DllImport(Lib, EntryPoint = P + "FileSettings_CompressionLevel_set___")]
    public static extern void FileSettings_CompressionLevel_set(IntPtr s, int value);
    [DllImport(Lib, EntryPoint = P + "FileSettings_VendorName_set___")]
    public static extern void FileSettings_VendorName_set(IntPtr s, IntPtr value);
    [DllImport(Lib, EntryPoint = P + "FileSettings_ApplicationName_set___")]
    public static extern void FileSettings_ApplicationName_set(IntPtr s, IntPtr value);

    [DllImport(Lib, EntryPoint = P + "new_File___")] public static extern IntPtr new_File();
    [DllImport(Lib, EntryPoint = P + "delete_File___")] public static extern void delete_File(IntPtr f);
    [DllImport(Lib, EntryPoint = P + "File_create___")]
    public static extern uint File_create(IntPtr f, IntPtr filename, IntPtr settings);
    [DllImport(Lib, EntryPoint = P + "File_open___")] public static extern uint File_open(IntPtr f, IntPtr filename);
    [DllImport(Lib, EntryPoint = P + "File_close___")] public static extern uint File_close(IntPtr f);
    [DllImport(Lib, EntryPoint = P + "File_addUserTextFile___")]
    public static extern uint File_addUserTextFile(IntPtr f, IntPtr filename, IntPtr content);
    [DllImport(Lib, EntryPoint = P + "File_DatabaseCount_get___")] public static extern uint File_DatabaseCount_get(IntPtr f);
    [DllImport(Lib, EntryPoint = P + "File_database___")] public static extern IntPtr File_database(IntPtr f, uint index);
    [DllImport(Lib, EntryPoint = P + "File_FileCaseCount_get___")] public static extern uint File_FileCaseCount_get(IntPtr f);
    [DllImport(Lib, EntryPoint = P + "File_fileCase___")] public static extern IntPtr File_fileCase(IntPtr f, uint index);
    [DllImport(Lib, EntryPoint = P + "File_UserTextFileCount_get___")]
    public static extern uint File_UserTextFileCount_get(IntPtr f);
    [DllImport(Lib, EntryPoint = P + "File_userTextFileName___")]
    public static extern IntPtr File_userTextFileName(IntPtr f, uint index);
    [DllImport(Lib, EntryPoint = P + "File_userTextFileContent___")]
    public static extern IntPtr File_userTextFileContent(IntPtr f, uint index);

    [DllImport(Lib, EntryPoint = P + "new_Database__SWIG_0___")]
    public static extern IntPtr new_Database(IntPtr file, IntPtr name, int id, int simulationType, int solutionType,
                                             IntPtr description);
    [DllImport(Lib, EntryPoint = P + "delete_Database___")] public static extern void delete_Database(IntPtr d);
    [DllImport(Lib, EntryPoint = P + "Database_writeBlock___")] public static extern uint Database_writeBlock(IntPtr d, IntPtr block);
    [DllImport(Lib, EntryPoint = P + "Database_blockCount___")] public static extern uint Database_blockCount(IntPtr d, int type);
    [DllImport(Lib, EntryPoint = P + "Database_blockByIndex___")]
    public static extern IntPtr Database_blockByIndex(IntPtr d, int type, uint index);
    [DllImport(Lib, EntryPoint = P + "Database_Id_get___")] public static extern int Database_Id_get(IntPtr d);
    [DllImport(Lib, EntryPoint = P + "Database_Name_get___")] public static extern IntPtr Database_Name_get(IntPtr d);
    [DllImport(Lib, EntryPoint = P + "Database_SWIGUpcast___")] public static extern IntPtr Database_SWIGUpcast(IntPtr d);

    [DllImport(Lib, EntryPoint = P + "new_Case___")]
    public static extern IntPtr new_Case(IntPtr file, IntPtr name, int caseId, int databaseId);
    [DllImport(Lib, EntryPoint = P + "delete_Case___")] public static extern void delete_Case(IntPtr c);
    [DllImport(Lib, EntryPoint = P + "Case_Id_get___")] public static extern int Case_Id_get(IntPtr c);
    [DllImport(Lib, EntryPoint = P + "Case_databaseId___")] public static extern int Case_databaseId(IntPtr c);
    [DllImport(Lib, EntryPoint = P + "Case_Name_get___")] public static extern IntPtr Case_Name_get(IntPtr c);
    [DllImport(Lib, EntryPoint = P + "Case_Description_get___")] public static extern IntPtr Case_Description_get(IntPtr c);
    [DllImport(Lib, EntryPoint = P + "Case_Description_set___")]
    public static extern void Case_Description_set(IntPtr c, IntPtr description);
    [DllImport(Lib, EntryPoint = P + "Case_Snapshot_get___")] public static extern IntPtr Case_Snapshot_get(IntPtr c);
    [DllImport(Lib, EntryPoint = P + "Case_Snapshot_set___")] public static extern void Case_Snapshot_set(IntPtr c, IntPtr image);
    [DllImport(Lib, EntryPoint = P + "Case_ImageCount_get___")] public static extern uint Case_ImageCount_get(IntPtr c);
    [DllImport(Lib, EntryPoint = P + "Case_imageName___")] public static extern IntPtr Case_imageName(IntPtr c, uint index);
    [DllImport(Lib, EntryPoint = P + "Case_image___")] public static extern IntPtr Case_image(IntPtr c, uint index);
    [DllImport(Lib, EntryPoint = P + "Case_properties___")] public static extern IntPtr Case_properties(IntPtr c);
    [DllImport(Lib, EntryPoint = P + "Case_setProperties___")]
    public static extern uint Case_setProperties(IntPtr c, IntPtr properties);
    [DllImport(Lib, EntryPoint = P + "Case_addImage___")]
    public static extern uint Case_addImage(IntPtr c, IntPtr name, IntPtr image);

    [DllImport(Lib, EntryPoint = P + "Block_SWIGUpcast___")] public static extern IntPtr Block_SWIGUpcast(IntPtr b);
    [DllImport(Lib, EntryPoint = P + "Block_blockId___")] public static extern int Block_blockId(IntPtr b);
    [DllImport(Lib, EntryPoint = P + "Block_blockType___")] public static extern int Block_blockType(IntPtr b);

    [DllImport(Lib, EntryPoint = P + "new_NodeBlock___")] public static extern IntPtr new_NodeBlock(int id, uint withIds);
    [DllImport(Lib, EntryPoint = P + "delete_NodeBlock___")] public static extern void delete_NodeBlock(IntPtr b);
    [DllImport(Lib, EntryPoint = P + "NodeBlock_SWIGUpcast___")] public static extern IntPtr NodeBlock_SWIGUpcast(IntPtr b);
    [DllImport(Lib, EntryPoint = P + "NodeBlock_setNodes__SWIG_0___")]
    public static extern uint NodeBlock_setNodes(IntPtr b, IntPtr coordinates, IntPtr nodeIds);
    [DllImport(Lib, EntryPoint = P + "NodeBlock_nodeIds___")] public static extern IntPtr NodeBlock_nodeIds(IntPtr b);
    [DllImport(Lib, EntryPoint = P + "NodeBlock_NodeCount_get___")] public static extern uint NodeBlock_NodeCount_get(IntPtr b);

    [DllImport(Lib, EntryPoint = P + "new_ElementBlock___")]
    public static extern IntPtr new_ElementBlock(int id, uint withIds, uint referNodesByIds);
    [DllImport(Lib, EntryPoint = P + "delete_ElementBlock___")] public static extern void delete_ElementBlock(IntPtr b);
    [DllImport(Lib, EntryPoint = P + "ElementBlock_SWIGUpcast___")] public static extern IntPtr ElementBlock_SWIGUpcast(IntPtr b);
    [DllImport(Lib, EntryPoint = P + "ElementBlock_NodeBlockId_set___")]
    public static extern void ElementBlock_NodeBlockId_set(IntPtr b, int id);
    [DllImport(Lib, EntryPoint = P + "ElementBlock_NodeBlockId_get___")] public static extern int ElementBlock_NodeBlockId_get(IntPtr b);
    [DllImport(Lib, EntryPoint = P + "ElementBlock_addElements__SWIG_0___")]
    public static extern uint ElementBlock_addElements(IntPtr b, int type, IntPtr nodes, IntPtr ids);
    [DllImport(Lib, EntryPoint = P + "ElementBlock_setElements__SWIG_0___")]
    public static extern void ElementBlock_setElements(IntPtr b, IntPtr types, IntPtr nodes, IntPtr ids);
    [DllImport(Lib, EntryPoint = P + "ElementBlock_ElementCount_get___")]
    public static extern uint ElementBlock_ElementCount_get(IntPtr b);
    [DllImport(Lib, EntryPoint = P + "ElementBlock_ElementGroupCount_get___")]
    public static extern uint ElementBlock_ElementGroupCount_get(IntPtr b);
    [DllImport(Lib, EntryPoint = P + "ElementBlock_elementGroupElementCount___")]
    public static extern uint ElementBlock_elementGroupElementCount(IntPtr b, uint group);
    [DllImport(Lib, EntryPoint = P + "ElementBlock_elementGroupType___")]
    public static extern int ElementBlock_elementGroupType(IntPtr b, uint group);
    [DllImport(Lib, EntryPoint = P + "new_ElementTypeArr__SWIG_0___")] public static extern IntPtr new_ElementTypeArr();
    [DllImport(Lib, EntryPoint = P + "delete_ElementTypeArr___")] public static extern void delete_ElementTypeArr(IntPtr l);
    [DllImport(Lib, EntryPoint = P + "ElementTypeArr_Add___")] public static extern void ElementTypeArr_Add(IntPtr l, int type);

    [DllImport(Lib, EntryPoint = P + "new_GeometryBlock___")] public static extern IntPtr new_GeometryBlock(uint count);
    [DllImport(Lib, EntryPoint = P + "delete_GeometryBlock___")] public static extern void delete_GeometryBlock(IntPtr b);
    [DllImport(Lib, EntryPoint = P + "GeometryBlock_SWIGUpcast___")] public static extern IntPtr GeometryBlock_SWIGUpcast(IntPtr b);
    [DllImport(Lib, EntryPoint = P + "GeometryBlock_setElementBlocksForState___")]
    public static extern uint GeometryBlock_setElementBlocksForState(IntPtr b, uint geometry, IntPtr blockIds, int stateId,
                                                                     IntPtr partIds);
    [DllImport(Lib, EntryPoint = P + "GeometryBlock_StateCount_get___")] public static extern uint GeometryBlock_StateCount_get(IntPtr b);
    [DllImport(Lib, EntryPoint = P + "GeometryBlock_elementBlockIds___")]
    public static extern IntPtr GeometryBlock_elementBlockIds(IntPtr b, uint geometry, uint state);

    [DllImport(Lib, EntryPoint = P + "new_GeometryInfoBlock___")] public static extern IntPtr new_GeometryInfoBlock(uint count);
    [DllImport(Lib, EntryPoint = P + "delete_GeometryInfoBlock___")] public static extern void delete_GeometryInfoBlock(IntPtr b);
    [DllImport(Lib, EntryPoint = P + "GeometryInfoBlock_SWIGUpcast___")]
    public static extern IntPtr GeometryInfoBlock_SWIGUpcast(IntPtr b);
    [DllImport(Lib, EntryPoint = P + "GeometryInfoBlock_addPartInfo___")]
    public static extern void GeometryInfoBlock_addPartInfo(IntPtr b, uint geometry, int id, IntPtr name);
    [DllImport(Lib, EntryPoint = P + "GeometryInfoBlock_partCount___")]
    public static extern uint GeometryInfoBlock_partCount(IntPtr b, uint geometry);
    [DllImport(Lib, EntryPoint = P + "GeometryInfoBlock_partId___")]
    public static extern int GeometryInfoBlock_partId(IntPtr b, uint geometry, uint part);
    [DllImport(Lib, EntryPoint = P + "GeometryInfoBlock_partName___")]
    public static extern IntPtr GeometryInfoBlock_partName(IntPtr b, uint geometry, uint part);

    [DllImport(Lib, EntryPoint = P + "new_StateInfoBlock___")] public static extern IntPtr new_StateInfoBlock();
    [DllImport(Lib, EntryPoint = P + "delete_StateInfoBlock___")] public static extern void delete_StateInfoBlock(IntPtr b);
    [DllImport(Lib, EntryPoint = P + "StateInfoBlock_SWIGUpcast___")] public static extern IntPtr StateInfoBlock_SWIGUpcast(IntPtr b);
    [DllImport(Lib, EntryPoint = P + "StateInfoBlock_addStateInfo___")]
    public static extern uint StateInfoBlock_addStateInfo(IntPtr b, int id, IntPtr name, float value, int type);
    [DllImport(Lib, EntryPoint = P + "StateInfoBlock_addGroupInfo___")]
    public static extern uint StateInfoBlock_addGroupInfo(IntPtr b, int id, IntPtr name, IntPtr stateIds);
    [DllImport(Lib, EntryPoint = P + "StateInfoBlock_StateCount_get___")] public static extern uint StateInfoBlock_StateCount_get(IntPtr b);
    [DllImport(Lib, EntryPoint = P + "StateInfoBlock_stateId___")] public static extern int StateInfoBlock_stateId(IntPtr b, uint index);
    [DllImport(Lib, EntryPoint = P + "StateInfoBlock_stateName___")] public static extern IntPtr StateInfoBlock_stateName(IntPtr b, uint index);
    [DllImport(Lib, EntryPoint = P + "StateInfoBlock_stateReferenceValue___")]
    public static extern float StateInfoBlock_stateReferenceValue(IntPtr b, uint index);
    [DllImport(Lib, EntryPoint = P + "StateInfoBlock_groupCount___")] public static extern uint StateInfoBlock_groupCount(IntPtr b);
    [DllImport(Lib, EntryPoint = P + "StateInfoBlock_groupId___")] public static extern int StateInfoBlock_groupId(IntPtr b, uint index);
    [DllImport(Lib, EntryPoint = P + "StateInfoBlock_groupName___")] public static extern IntPtr StateInfoBlock_groupName(IntPtr b, uint index);
    [DllImport(Lib, EntryPoint = P + "StateInfoBlock_groupStateIds___")]
    public static extern IntPtr StateInfoBlock_groupStateIds(IntPtr b, uint index);

    [DllImport(Lib, EntryPoint = P + "new_ResultBlock___")] public static extern IntPtr new_ResultBlock(int id, int type, int mapping);
    [DllImport(Lib, EntryPoint = P + "delete_ResultBlock___")] public static extern void delete_ResultBlock(IntPtr b);
    [DllImport(Lib, EntryPoint = P + "ResultBlock_SWIGUpcast___")] public static extern IntPtr ResultBlock_SWIGUpcast(IntPtr b);
    [DllImport(Lib, EntryPoint = P + "ResultBlock_Name_set___")] public static extern void ResultBlock_Name_set(IntPtr b, IntPtr name);
    [DllImport(Lib, EntryPoint = P + "ResultBlock_Name_get___")] public static extern IntPtr ResultBlock_Name_get(IntPtr b);
    [DllImport(Lib, EntryPoint = P + "ResultBlock_ResultId_set___")] public static extern void ResultBlock_ResultId_set(IntPtr b, int id);
    [DllImport(Lib, EntryPoint = P + "ResultBlock_ResultId_get___")] public static extern int ResultBlock_ResultId_get(IntPtr b);
    [DllImport(Lib, EntryPoint = P + "ResultBlock_addAttribute___")]
    public static extern void ResultBlock_addAttribute(IntPtr b, IntPtr name, IntPtr value);
    [DllImport(Lib, EntryPoint = P + "ResultBlock_attribute___")] public static extern IntPtr ResultBlock_attribute(IntPtr b, IntPtr name);
    [DllImport(Lib, EntryPoint = P + "ResultBlock_setDefaultDisplacementScaleFactor___")]
    public static extern void ResultBlock_setDefaultDisplacementScaleFactor(IntPtr b, float scale);
    [DllImport(Lib, EntryPoint = P + "ResultBlock_addResultValuesBlock__SWIG_0___")]
    public static extern uint ResultBlock_addResultValuesBlock(IntPtr b, int valuesBlockId, int stateId);
    [DllImport(Lib, EntryPoint = P + "ResultBlock_Type_get___")] public static extern int ResultBlock_Type_get(IntPtr b);
    [DllImport(Lib, EntryPoint = P + "ResultBlock_Mapping_get___")] public static extern int ResultBlock_Mapping_get(IntPtr b);
    [DllImport(Lib, EntryPoint = P + "ResultBlock_StateCount_get___")] public static extern uint ResultBlock_StateCount_get(IntPtr b);
    [DllImport(Lib, EntryPoint = P + "ResultBlock_stateId___")] public static extern int ResultBlock_stateId(IntPtr b, uint index);
    [DllImport(Lib, EntryPoint = P + "ResultBlock_resultValuesBlocks___")]
    public static extern IntPtr ResultBlock_resultValuesBlocks(IntPtr b, uint index);

    [DllImport(Lib, EntryPoint = P + "new_ResultValuesBlock___")]
    public static extern IntPtr new_ResultValuesBlock(int id, int dimension, uint withIds);
    [DllImport(Lib, EntryPoint = P + "delete_ResultValuesBlock___")] public static extern void delete_ResultValuesBlock(IntPtr b);
    [DllImport(Lib, EntryPoint = P + "ResultValuesBlock_SWIGUpcast___")]
    public static extern IntPtr ResultValuesBlock_SWIGUpcast(IntPtr b);
    [DllImport(Lib, EntryPoint = P + "ResultValuesBlock_setMapToBlockId___")]
    public static extern uint ResultValuesBlock_setMapToBlockId(IntPtr b, int blockId, int blockType);
    [DllImport(Lib, EntryPoint = P + "ResultValuesBlock_mapToBlockId___")] public static extern int ResultValuesBlock_mapToBlockId(IntPtr b);
    [DllImport(Lib, EntryPoint = P + "ResultValuesBlock_setResultValues__SWIG_0___")]
    public static extern uint ResultValuesBlock_setResultValues(IntPtr b, IntPtr values, IntPtr ids);
    [DllImport(Lib, EntryPoint = P + "ResultValuesBlock_setResultValues__SWIG_1___")]
    public static extern uint ResultValuesBlock_setResultValuesWithoutIds(IntPtr b, IntPtr values);
    [DllImport(Lib, EntryPoint = P + "ResultValuesBlock_allocateResultValues___")]
    public static extern uint ResultValuesBlock_allocateResultValues(IntPtr b, int count);
    [DllImport(Lib, EntryPoint = P + "ResultValuesBlock_addResultValue3d__SWIG_1___")]
    public static extern uint ResultValuesBlock_addResultValue3d(IntPtr b, float x, float y, float z);
    [DllImport(Lib, EntryPoint = P + "ResultValuesBlock_resultValues___")] public static extern IntPtr ResultValuesBlock_resultValues(IntPtr b);
    [DllImport(Lib, EntryPoint = P + "ResultValuesBlock_Dimension_get___")] public static extern int ResultValuesBlock_Dimension_get(IntPtr b);
    [DllImport(Lib, EntryPoint = P + "ResultValuesBlock_HasMapToItemIds_get___")]
    public static extern uint ResultValuesBlock_HasMapToItemIds_get(IntPtr b);
    [DllImport(Lib, EntryPoint = P + "ResultValuesBlock_mapToItemIds___")] public static extern IntPtr ResultValuesBlock_mapToItemIds(IntPtr b);

    [DllImport(Lib, EntryPoint = P + "new_TransformationResultBlock___")]
    public static extern IntPtr new_TransformationResultBlock(int id);
    [DllImport(Lib, EntryPoint = P + "delete_TransformationResultBlock___")]
    public static extern void delete_TransformationResultBlock(IntPtr b);
    [DllImport(Lib, EntryPoint = P + "TransformationResultBlock_SWIGUpcast___")]
    public static extern IntPtr TransformationResultBlock_SWIGUpcast(IntPtr b);
    [DllImport(Lib, EntryPoint = P + "TransformationResultBlock_Name_set___")]
    public static extern void TransformationResultBlock_Name_set(IntPtr b, IntPtr name);
    [DllImport(Lib, EntryPoint = P + "TransformationResultBlock_Name_get___")]
    public static extern IntPtr TransformationResultBlock_Name_get(IntPtr b);
    [DllImport(Lib, EntryPoint = P + "TransformationResultBlock_ResultId_set___")]
    public static extern void TransformationResultBlock_ResultId_set(IntPtr b, int id);
    [DllImport(Lib, EntryPoint = P + "TransformationResultBlock_ResultId_get___")]
    public static extern int TransformationResultBlock_ResultId_get(IntPtr b);
    [DllImport(Lib, EntryPoint = P + "TransformationResultBlock_addTransformationResultValuesBlock__SWIG_0___")]
    public static extern uint TransformationResultBlock_addValuesBlock(IntPtr b, int valuesBlockId, int stateId);
    [DllImport(Lib, EntryPoint = P + "TransformationResultBlock_StateCount_get___")]
    public static extern uint TransformationResultBlock_StateCount_get(IntPtr b);
    [DllImport(Lib, EntryPoint = P + "TransformationResultBlock_stateId___")]
    public static extern int TransformationResultBlock_stateId(IntPtr b, uint index);
    [DllImport(Lib, EntryPoint = P + "TransformationResultBlock_transformationResultValuesBlocks___")]
    public static extern IntPtr TransformationResultBlock_valuesBlocks(IntPtr b, uint index);

    [DllImport(Lib, EntryPoint = P + "new_TransformationResultValuesBlock___")]
    public static extern IntPtr new_TransformationResultValuesBlock(int id);
    [DllImport(Lib, EntryPoint = P + "delete_TransformationResultValuesBlock___")]
    public static extern void delete_TransformationResultValuesBlock(IntPtr b);
    [DllImport(Lib, EntryPoint = P + "TransformationResultValuesBlock_SWIGUpcast___")]
    public static extern IntPtr TransformationResultValuesBlock_SWIGUpcast(IntPtr b);
    [DllImport(Lib, EntryPoint = P + "TransformationResultValuesBlock_setMapToBlockId___")]
    public static extern uint TransformationResultValuesBlock_setMapToBlockId(IntPtr b, int blockId, int blockType);
    [DllImport(Lib, EntryPoint = P + "TransformationResultValuesBlock_mapToBlockId___")]
    public static extern int TransformationResultValuesBlock_mapToBlockId(IntPtr b, out int blockType);
    [DllImport(Lib, EntryPoint = P + "TransformationResultValuesBlock_Matrix_set___")]
    public static extern void TransformationResultValuesBlock_Matrix_set(IntPtr b, IntPtr matrix);
    [DllImport(Lib, EntryPoint = P + "TransformationResultValuesBlock_Matrix_get___")]
    public static extern IntPtr TransformationResultValuesBlock_Matrix_get(IntPtr b);
}

// The native objects a piece of the program made, freed together at its end.
sealed class Natives : IDisposable
{
    readonly List<KeyValuePair<IntPtr, Action<IntPtr>>> owned = new List<KeyValuePair<IntPtr, Action<IntPtr>>>();

    public IntPtr Own(IntPtr p, Action<IntPtr> delete)
    {
        Pending.Check();
        if (p == IntPtr.Zero) throw new InvalidOperationException("an export gave no object");
        owned.Add(new KeyValuePair<IntPtr, Action<IntPtr>>(p, delete));
        return p;
    }

    public IntPtr Str(string text)
    {
        return Own(Core.new_Str(text), Core.delete_Str);
    }

    public IntPtr Ints(IEnumerable<int> values)
    {
        IntPtr list = Own(Core.new_IntArr(), Core.delete_IntArr);
        foreach (int v in values) {
            Core.IntArr_Add(list, v);
            Pending.Check();
        }
        return list;
    }

    public IntPtr Floats(IEnumerable<float> values)
    {
        IntPtr list = Own(Core.new_FloatArr(), Core.delete_FloatArr);
        foreach (float v in values) {
            Core.FloatArr_Add(list, v);
            Pending.Check();
        }
        return list;
    }

    public void Dispose()
    {
        for (int i = owned.Count - 1; i >= 0; --i) {
            owned[i].Value(owned[i].Key);
            Pending.Check();
        }
        owned.Clear();
    }
}

// A counted object received with the count 0: the receiver's reference, given back at
// the end.
sealed class Received : IDisposable
{
    readonly IntPtr counted;

    public Received(IntPtr refCounted)
    {
        counted = Pending.Check(refCounted);
        if (counted != IntPtr.Zero) {
            Core.addRef(counted);
            Pending.Check();
        }
    }

    public void Dispose()
    {
        if (counted == IntPtr.Zero) return;
        Core.release(counted);
        Pending.Check();
    }
}

static class Program
{
    const int NodeBlockId = 1;
    const int SolidBlockId = 1;
    const int SkinBlockId = 2;
    const int FirstNodeId = 1001;
    static readonly int[] StateIds = {1, 2};

    // Block types, element types and the other codes of the API, as ints.
    const int NODES = 0, ELEMENTS = 1, GEOMETRY = 2, GEOMETRYINFO = 3, RESULT = 4, RESULTVALUES = 5,
              TRANSFORMATIONRESULT = 6, TRANSFORMATIONRESULTVALUES = 7, STATEINFO = 8, SET = 9;
    const int POINTS = 0, BEAMS = 1, TRIANGLES = 3, QUADS = 5, PYRAMIDS = 8, HEXAHEDRONS = 12, PENTAHEDRONS = 14;
    const int SCALAR = 0, VECTOR = 1, DISPLACEMENT = 2, TENSOR = 3;
    const int NODE_MAPPING = 0, ELEMENT_MAPPING = 1;
    const int SCALAR1D = 1, VECTOR3D = 3, TENSOR6D = 6;
    const int TIME = 0;
    const int TEMPERATURE = 1, DISPLACEMENT_RESULT = 2, REACTION_FORCE = 3, STRESS = 4;

    static void Check(uint ok, string what)
    {
        if (Pending.Check(ok) == 0) throw new InvalidOperationException("failed: " + what);
    }

    static string TakeText(IntPtr str)
    {
        Pending.Check();
        if (str == IntPtr.Zero) return null;
        string text = Pending.Managed(Pending.Check(Core.Str_toUtf8(str)));
        Core.delete_Str(str);
        Pending.Check();
        return text;
    }

    static List<int> TakeInts(IntPtr list)
    {
        Pending.Check();
        var values = new List<int>();
        uint n = Pending.Check(Core.IntArr_size(list));
        for (int i = 0; i < n; ++i) values.Add(Pending.Check(Core.IntArr_getitem(list, i)));
        Core.delete_IntArr(list);
        Pending.Check();
        return values;
    }

    static List<float> TakeFloats(IntPtr list)
    {
        Pending.Check();
        var values = new List<float>();
        uint n = Pending.Check(Core.FloatArr_size(list));
        for (int i = 0; i < n; ++i) values.Add(Pending.Check(Core.FloatArr_getitem(list, i)));
        Core.delete_FloatArr(list);
        Pending.Check();
        return values;
    }

    // The bracket: a 2 x 2 x 1 block of hexahedrons, a layer of wedges above it, a cap
    // of four pyramids, and a skin of shells, triangles, beams and a point.
    sealed class Bracket
    {
        public readonly List<float> Coordinates = new List<float>();
        public readonly List<int> NodeIds = new List<int>();

        // Node id of grid point (i, j, k), i and j in 0..2, k in 0..2; the apex of the
        // cap follows the grid.
        public static int Grid(int i, int j, int k) { return FirstNodeId + k * 9 + j * 3 + i; }
        public static int Apex() { return FirstNodeId + 27; }

        public Bracket()
        {
            for (int k = 0; k < 3; ++k)
                for (int j = 0; j < 3; ++j)
                    for (int i = 0; i < 3; ++i) Add(Grid(i, j, k), 10.0f * i, 10.0f * j, 5.0f * k);
            Add(Apex(), 10.0f, 10.0f, 15.0f);
        }

        void Add(int id, float x, float y, float z)
        {
            NodeIds.Add(id);
            Coordinates.AddRange(new[] {x, y, z});
        }

        public int NodeCount { get { return NodeIds.Count; } }
        public double X(int node) { return Coordinates[3 * node]; }
        public double Z(int node) { return Coordinates[3 * node + 2]; }
    }

    static void Write(IntPtr database, IntPtr block, string what)
    {
        Check(Qmfx.Database_writeBlock(database, Pending.Check(block)), "write " + what);
    }

    static void WriteMesh(IntPtr database, Bracket bracket)
    {
        using (var n = new Natives()) {
            IntPtr nodes = n.Own(Qmfx.new_NodeBlock(NodeBlockId, 1), Qmfx.delete_NodeBlock);
            Check(Qmfx.NodeBlock_setNodes(nodes, n.Floats(bracket.Coordinates), n.Ints(bracket.NodeIds)), "nodes");
            Write(database, Qmfx.NodeBlock_SWIGUpcast(nodes), "nodes");

            IntPtr solid = n.Own(Qmfx.new_ElementBlock(SolidBlockId, 1, 1), Qmfx.delete_ElementBlock);
            Qmfx.ElementBlock_NodeBlockId_set(solid, NodeBlockId);
            Pending.Check();
            var hexahedrons = new List<int>();
            var pentahedrons = new List<int>();
            var pyramids = new List<int>();
            Func<int, int, int, int> g = Bracket.Grid;
            for (int j = 0; j < 2; ++j) {
                for (int i = 0; i < 2; ++i) {
                    hexahedrons.AddRange(new[] {g(i, j, 0), g(i + 1, j, 0), g(i + 1, j + 1, 0), g(i, j + 1, 0),
                                                g(i, j, 1), g(i + 1, j, 1), g(i + 1, j + 1, 1), g(i, j + 1, 1)});
                    // Each upper cell split along its diagonal into two wedges.
                    pentahedrons.AddRange(new[] {g(i, j, 1), g(i + 1, j, 1), g(i + 1, j + 1, 1),
                                                 g(i, j, 2), g(i + 1, j, 2), g(i + 1, j + 1, 2)});
                    pentahedrons.AddRange(new[] {g(i, j, 1), g(i + 1, j + 1, 1), g(i, j + 1, 1),
                                                 g(i, j, 2), g(i + 1, j + 1, 2), g(i, j + 1, 2)});
                    pyramids.AddRange(new[] {g(i, j, 2), g(i + 1, j, 2), g(i + 1, j + 1, 2), g(i, j + 1, 2),
                                             Bracket.Apex()});
                }
            }
            Check(Qmfx.ElementBlock_addElements(solid, HEXAHEDRONS, n.Ints(hexahedrons), n.Ints(new[] {1, 2, 3, 4})),
                  "hexahedrons");
            Check(Qmfx.ElementBlock_addElements(solid, PENTAHEDRONS, n.Ints(pentahedrons),
                                                n.Ints(new[] {5, 6, 7, 8, 9, 10, 11, 12})),
                  "pentahedrons");
            Check(Qmfx.ElementBlock_addElements(solid, PYRAMIDS, n.Ints(pyramids), n.Ints(new[] {13, 14, 15, 16})),
                  "pyramids");
            Write(database, Qmfx.ElementBlock_SWIGUpcast(solid), "solid elements");

            // Shells on the face y = 0, triangles on the face x = 0 of the wedge layer,
            // beams up the edge x = y = 20, a point at the apex.
            IntPtr skin = n.Own(Qmfx.new_ElementBlock(SkinBlockId, 1, 1), Qmfx.delete_ElementBlock);
            Qmfx.ElementBlock_NodeBlockId_set(skin, NodeBlockId);
            Pending.Check();
            IntPtr types = n.Own(Qmfx.new_ElementTypeArr(), Qmfx.delete_ElementTypeArr);
            foreach (int t in new[] {QUADS, QUADS, TRIANGLES, TRIANGLES, BEAMS, BEAMS, POINTS}) {
                Qmfx.ElementTypeArr_Add(types, t);
                Pending.Check();
            }
            IntPtr connectivity = n.Ints(new[] {
                g(0, 0, 0), g(1, 0, 0), g(1, 0, 1), g(0, 0, 1), g(1, 0, 0), g(2, 0, 0), g(2, 0, 1), g(1, 0, 1),
                g(0, 0, 1), g(0, 1, 1), g(0, 1, 2), g(0, 1, 1), g(0, 2, 2), g(0, 1, 2), g(2, 2, 0), g(2, 2, 1),
                g(2, 2, 1), g(2, 2, 2), Bracket.Apex()});
            Qmfx.ElementBlock_setElements(skin, types, connectivity, n.Ints(new[] {101, 102, 103, 104, 105, 106, 107}));
            Pending.Check();
            Check(Pending.Check(Qmfx.ElementBlock_ElementCount_get(skin)) == 7 ? 1u : 0u, "skin elements");
            Write(database, Qmfx.ElementBlock_SWIGUpcast(skin), "skin elements");

            // One geometry with both parts, in each of the two states.
            IntPtr geometry = n.Own(Qmfx.new_GeometryBlock(1), Qmfx.delete_GeometryBlock);
            foreach (int stateId in StateIds)
                Check(Qmfx.GeometryBlock_setElementBlocksForState(geometry, 0, n.Ints(new[] {SolidBlockId, SkinBlockId}),
                                                                  stateId, n.Ints(new[] {1, 2})),
                      "geometry");
            Write(database, Qmfx.GeometryBlock_SWIGUpcast(geometry), "geometry");

            IntPtr info = n.Own(Qmfx.new_GeometryInfoBlock(1), Qmfx.delete_GeometryInfoBlock);
            Qmfx.GeometryInfoBlock_addPartInfo(info, 0, 1, n.Str("Bracket solid"));
            Pending.Check();
            Qmfx.GeometryInfoBlock_addPartInfo(info, 0, 2, n.Str("Bracket skin"));
            Pending.Check();
            Write(database, Qmfx.GeometryInfoBlock_SWIGUpcast(info), "geometry info");

            IntPtr states = n.Own(Qmfx.new_StateInfoBlock(), Qmfx.delete_StateInfoBlock);
            Check(Qmfx.StateInfoBlock_addStateInfo(states, 1, n.Str("Unloaded"), 0.0f, TIME), "state 1");
            Check(Qmfx.StateInfoBlock_addStateInfo(states, 2, n.Str("Full load"), 1.5f, TIME), "state 2");
            Check(Qmfx.StateInfoBlock_addGroupInfo(states, 10, n.Str("Load steps"), n.Ints(new[] {1, 2})), "state group");
            Write(database, Qmfx.StateInfoBlock_SWIGUpcast(states), "state info");
        }
    }

    // Results: result block n lists, for each state s, the values block 10 n + s. The
    // bracket is clamped at z = 0 and pushed along x at its top; the load factor is 0 in
    // the unloaded state and 1 at full load.
    static int ValuesBlockId(int resultId, int stateId) { return 10 * resultId + stateId; }

    static void WriteResult(IntPtr database, int resultId, int type, int mapping, string name, string unit)
    {
        using (var n = new Natives()) {
            IntPtr result = n.Own(Qmfx.new_ResultBlock(resultId, type, mapping), Qmfx.delete_ResultBlock);
            Qmfx.ResultBlock_Name_set(result, n.Str(name));
            Pending.Check();
            Qmfx.ResultBlock_ResultId_set(result, resultId);
            Pending.Check();
            Qmfx.ResultBlock_addAttribute(result, n.Str("unit"), n.Str(unit));
            Pending.Check();
            if (type == DISPLACEMENT) {
                Qmfx.ResultBlock_setDefaultDisplacementScaleFactor(result, 50.0f);
                Pending.Check();
            }
            foreach (int stateId in StateIds)
                Check(Qmfx.ResultBlock_addResultValuesBlock(result, ValuesBlockId(resultId, stateId), stateId),
                      "result state");
            Write(database, Qmfx.ResultBlock_SWIGUpcast(result), "result");
        }
    }

    static void WriteResults(IntPtr database, Bracket bracket)
    {
        WriteResult(database, TEMPERATURE, SCALAR, NODE_MAPPING, "Temperature", "degC");
        WriteResult(database, DISPLACEMENT_RESULT, DISPLACEMENT, NODE_MAPPING, "Displacement", "mm");
        WriteResult(database, REACTION_FORCE, VECTOR, NODE_MAPPING, "Reaction force", "N");
        WriteResult(database, STRESS, TENSOR, ELEMENT_MAPPING, "Stress", "MPa");

        foreach (int stateId in StateIds) {
            double load = stateId == 1 ? 0.0 : 1.0;
            using (var n = new Natives()) {
                // One value per node, in node order.
                IntPtr temperature = n.Own(Qmfx.new_ResultValuesBlock(ValuesBlockId(TEMPERATURE, stateId), SCALAR1D, 0),
                                           Qmfx.delete_ResultValuesBlock);
                Check(Qmfx.ResultValuesBlock_setMapToBlockId(temperature, NodeBlockId, NODES), "temperature target");
                var t = new List<float>();
                for (int node = 0; node < bracket.NodeCount; ++node) t.Add((float)(20.0 + load * 2.0 * bracket.Z(node)));
                Check(Qmfx.ResultValuesBlock_setResultValuesWithoutIds(temperature, n.Floats(t)), "temperature values");
                Write(database, Qmfx.ResultValuesBlock_SWIGUpcast(temperature), "temperature");

                // Filled one node at a time into reserved room.
                IntPtr displacement = n.Own(Qmfx.new_ResultValuesBlock(ValuesBlockId(DISPLACEMENT_RESULT, stateId),
                                                                       VECTOR3D, 0),
                                            Qmfx.delete_ResultValuesBlock);
                Check(Qmfx.ResultValuesBlock_setMapToBlockId(displacement, NodeBlockId, NODES), "displacement target");
                Check(Qmfx.ResultValuesBlock_allocateResultValues(displacement, bracket.NodeCount), "displacement room");
                for (int node = 0; node < bracket.NodeCount; ++node) {
                    double x = bracket.X(node), z = bracket.Z(node);
                    Check(Qmfx.ResultValuesBlock_addResultValue3d(displacement, (float)(load * 0.0004 * z * z), 0.0f,
                                                                  (float)(-load * 0.0002 * x * z)),
                          "displacement value");
                }
                Write(database, Qmfx.ResultValuesBlock_SWIGUpcast(displacement), "displacement");

                // Only the clamped nodes carry a reaction force: values with node ids.
                IntPtr reaction = n.Own(Qmfx.new_ResultValuesBlock(ValuesBlockId(REACTION_FORCE, stateId), VECTOR3D, 1),
                                        Qmfx.delete_ResultValuesBlock);
                Check(Qmfx.ResultValuesBlock_setMapToBlockId(reaction, NodeBlockId, NODES), "reaction target");
                var f = new List<float>();
                var clampedNodes = new List<int>();
                for (int node = 0; node < bracket.NodeCount; ++node) {
                    if (bracket.Z(node) != 0.0) continue;
                    f.AddRange(new[] {(float)(-load * 125.0), 0.0f, 0.0f});
                    clampedNodes.Add(bracket.NodeIds[node]);
                }
                Check(Qmfx.ResultValuesBlock_setResultValues(reaction, n.Floats(f), n.Ints(clampedNodes)), "reaction values");
                Write(database, Qmfx.ResultValuesBlock_SWIGUpcast(reaction), "reaction force");

                // Six components per solid element, given by element id.
                IntPtr stress = n.Own(Qmfx.new_ResultValuesBlock(ValuesBlockId(STRESS, stateId), TENSOR6D, 1),
                                      Qmfx.delete_ResultValuesBlock);
                Check(Qmfx.ResultValuesBlock_setMapToBlockId(stress, SolidBlockId, ELEMENTS), "stress target");
                var s = new List<float>();
                var elementIds = new List<int>();
                for (int e = 1; e <= 16; ++e) {
                    s.AddRange(new[] {(float)(load * (200.0 - 10.0 * e)), 0.0f, (float)(load * -40.0),
                                      (float)(load * 15.0), 0.0f, 0.0f});
                    elementIds.Add(e);
                }
                Check(Qmfx.ResultValuesBlock_setResultValues(stress, n.Floats(s), n.Ints(elementIds)), "stress values");
                Write(database, Qmfx.ResultValuesBlock_SWIGUpcast(stress), "stress");
            }
        }
    }

    // The skin part stays in place when unloaded and moves 2 mm along -y at full load:
    // one matrix per state.
    static void WriteTransformation(IntPtr database)
    {
        using (var n = new Natives()) {
            IntPtr transformation = n.Own(Qmfx.new_TransformationResultBlock(1), Qmfx.delete_TransformationResultBlock);
            Qmfx.TransformationResultBlock_Name_set(transformation, n.Str("Skin offset"));
            Pending.Check();
            Qmfx.TransformationResultBlock_ResultId_set(transformation, 5);
            Pending.Check();
            foreach (int stateId in StateIds) {
                IntPtr values = n.Own(Qmfx.new_TransformationResultValuesBlock(ValuesBlockId(1, stateId)),
                                      Qmfx.delete_TransformationResultValuesBlock);
                Check(Qmfx.TransformationResultValuesBlock_setMapToBlockId(values, SkinBlockId, ELEMENTS),
                      "transformation target");
                IntPtr matrix = n.Own(Core.new_Mat4d(), Core.delete_Mat4d);  // the identity
                if (stateId == 2) {
                    Core.Mat4d_setRowCol(matrix, 1, 3, -2.0);
                    Pending.Check();
                }
                Qmfx.TransformationResultValuesBlock_Matrix_set(values, matrix);
                Pending.Check();
                IntPtr block = Pending.Check(Qmfx.TransformationResultValuesBlock_SWIGUpcast(values));
                Write(database, block, "transformation values");
                Check(Qmfx.TransformationResultBlock_addValuesBlock(transformation, Pending.Check(Qmfx.Block_blockId(block)),
                                                                    stateId),
                      "transformation state");
            }
            Write(database, Qmfx.TransformationResultBlock_SWIGUpcast(transformation), "transformation");
        }
    }

    // An image of one colour, holding one reference for the caller.
    static IntPtr PlainImage(Natives n, uint width, uint height, byte r, byte g, byte b)
    {
        var rgb = new byte[width * height * 3];
        for (int i = 0; i < rgb.Length; i += 3) {
            rgb[i] = r;
            rgb[i + 1] = g;
            rgb[i + 2] = b;
        }
        IntPtr image = n.Own(Core.new_Image(), Core.delete_Image);
        Core.Image_setFromRgb(image, rgb, width, height);  // the buffer holds width x height x 3 bytes
        Pending.Check();
        return image;
    }

    static void WriteFile(string path, bool binary)
    {
        using (var n = new Natives()) {
            IntPtr file = n.Own(Qmfx.new_File(), Qmfx.delete_File);
            IntPtr settings = n.Own(Qmfx.new_FileSettings(), Qmfx.delete_FileSettings);
            Qmfx.FileSettings_Binary_set(settings, binary ? 1u : 0u);
            Qmfx.FileSettings_CreateDigitalSignature_set(settings, binary ? 1u : 0u);
            Qmfx.FileSettings_CompressionLevel_set(settings, 6);
            Qmfx.FileSettings_VendorName_set(settings, n.Str("Varnok"));
            Pending.Check();
            Qmfx.FileSettings_ApplicationName_set(settings, n.Str("qmfx_write_read example"));
            Pending.Check();
            Check(Qmfx.File_create(file, n.Str(path), settings), "create");
            // Registered with the file, which does not own it: kept until the file is closed.
            IntPtr database = n.Own(Qmfx.new_Database(file, n.Str("Bracket"), 0, 0, 0,
                                                      n.Str("Meshed bracket under a static load")),
                                    Qmfx.delete_Database);
            var bracket = new Bracket();
            WriteMesh(database, bracket);
            WriteResults(database, bracket);
            WriteTransformation(database);

            // The case, its properties and its snapshot are written at close; the case
            // holds its own references to them. The texture image is written at once.
            IntPtr view = n.Own(Qmfx.new_Case(file, n.Str("Full load view"), 1, Pending.Check(Qmfx.Database_Id_get(database))),
                                Qmfx.delete_Case);
            Qmfx.Case_Description_set(view, n.Str("<p>The bracket at full load, coloured by temperature.</p>"));
            Pending.Check();
            Check(Qmfx.Case_setProperties(view, ViewProperties(n)), "case properties");
            Check(Qmfx.Case_addImage(view, n.Str("Steel"), PlainImage(n, 8, 8, 150, 155, 165)), "case image");
            Qmfx.Case_Snapshot_set(view, PlainImage(n, 64, 48, 40, 90, 160));
            Pending.Check();

            Check(Qmfx.File_addUserTextFile(file, n.Str("notes"),
                                            n.Str("Bracket clamped at z = 0.\nLoad: 1.5 kN along x at the top.\n")),
                  "user text file");
            Check(Qmfx.File_close(file), "close");
        }
        Console.WriteLine("Wrote {0} ({1} data entries)", path, binary ? "binary" : "text");
    }

    static readonly string[] TypeNames = {"nodes", "elements", "geometry", "geometry info", "result", "result values",
                                          "transformation result", "transformation result values", "state info", "set"};
    static readonly string[] ElementTypeNames = {"points", "beams", "beams_3", "triangles", "triangles_6", "quads",
                                                 "quads_8", "quads_9", "pyramids", "pyramids_13", "tetrahedrons",
                                                 "tetrahedrons_10", "hexahedrons", "hexahedrons_20", "pentahedrons",
                                                 "pentahedrons_15", "polyhedrons", "unknown"};
    static readonly string[] ResultTypeNames = {"scalar", "vector", "displacement", "tensor"};

    static string TypeName(int type)
    {
        return type >= NODES && type <= SET ? TypeNames[type] : "?";
    }

    static string MappingName(int mapping)
    {
        switch (mapping) {
        case 0: return "nodes";
        case 1: return "elements";
        case 3: return "element nodes";
        case 4: return "element faces";
        default: return "?";
        }
    }

    // A number as C's "%g" writes it.
    static string G(double value)
    {
        return value.ToString("G6", CultureInfo.InvariantCulture).Replace("E", "e");
    }

    static string Ids(List<int> ids)
    {
        var s = new StringBuilder();
        foreach (int id in ids) s.Append(' ').Append(id);
        return s.ToString();
    }

    // The values of one item, "(a, b, c)"; adding 0 writes -0 as 0.
    static string Item(List<float> values, int item, int dimension)
    {
        var parts = new List<string>();
        for (int c = 0; c < dimension; ++c) parts.Add(G(values[item * dimension + c] + 0.0f));
        return "(" + string.Join(", ", parts) + ")";
    }

    // The managed side casts a block read back by its type: the Block pointer serves the
    // exports of its class.
    static void ListBlock(int type, IntPtr block)
    {
        switch (type) {
        case NODES: {
            List<int> ids = TakeInts(Qmfx.NodeBlock_nodeIds(block));
            Console.WriteLine("      {0} nodes, ids {1}..{2}", Pending.Check(Qmfx.NodeBlock_NodeCount_get(block)),
                              ids.Count == 0 ? -1 : ids[0], ids.Count == 0 ? -1 : ids[ids.Count - 1]);
            break;
        }
        case ELEMENTS: {
            var line = new StringBuilder();
            line.AppendFormat("      {0} elements on node block {1}:", Pending.Check(Qmfx.ElementBlock_ElementCount_get(block)),
                              Pending.Check(Qmfx.ElementBlock_NodeBlockId_get(block)));
            uint groups = Pending.Check(Qmfx.ElementBlock_ElementGroupCount_get(block));
            for (uint g = 0; g < groups; ++g) {
                int elementType = Pending.Check(Qmfx.ElementBlock_elementGroupType(block, g));
                line.AppendFormat(" {0} {1}", Pending.Check(Qmfx.ElementBlock_elementGroupElementCount(block, g)),
                                  elementType >= 0 && elementType < ElementTypeNames.Length ? ElementTypeNames[elementType] : "?");
            }
            Console.WriteLine(line);
            break;
        }
        case GEOMETRY: {
            uint states = Pending.Check(Qmfx.GeometryBlock_StateCount_get(block));
            for (uint s = 0; s < states; ++s)
                Console.WriteLine("      state index {0}: element blocks{1}", s,
                                  Ids(TakeInts(Qmfx.GeometryBlock_elementBlockIds(block, 0, s))));
            break;
        }
        case GEOMETRYINFO: {
            uint parts = Pending.Check(Qmfx.GeometryInfoBlock_partCount(block, 0));
            for (uint p = 0; p < parts; ++p)
                Console.WriteLine("      part {0} \"{1}\"", Pending.Check(Qmfx.GeometryInfoBlock_partId(block, 0, p)),
                                  TakeText(Qmfx.GeometryInfoBlock_partName(block, 0, p)));
            break;
        }
        case STATEINFO: {
            uint states = Pending.Check(Qmfx.StateInfoBlock_StateCount_get(block));
            for (uint s = 0; s < states; ++s)
                Console.WriteLine("      state {0} \"{1}\" at {2}", Pending.Check(Qmfx.StateInfoBlock_stateId(block, s)),
                                  TakeText(Qmfx.StateInfoBlock_stateName(block, s)),
                                  G(Pending.Check(Qmfx.StateInfoBlock_stateReferenceValue(block, s))));
            uint groups = Pending.Check(Qmfx.StateInfoBlock_groupCount(block));
            for (uint g = 0; g < groups; ++g)
                Console.WriteLine("      group {0} \"{1}\" of {2} states", Pending.Check(Qmfx.StateInfoBlock_groupId(block, g)),
                                  TakeText(Qmfx.StateInfoBlock_groupName(block, g)),
                                  TakeInts(Qmfx.StateInfoBlock_groupStateIds(block, g)).Count);
            break;
        }
        case RESULT: {
            int resultType = Pending.Check(Qmfx.ResultBlock_Type_get(block));
            string unit;
            using (var n = new Natives()) unit = TakeText(Qmfx.ResultBlock_attribute(block, n.Str("unit")));
            Console.WriteLine("      \"{0}\": {1} on {2}, result id {3}, unit {4}", TakeText(Qmfx.ResultBlock_Name_get(block)),
                              resultType >= SCALAR && resultType <= TENSOR ? ResultTypeNames[resultType] : "?",
                              MappingName(Pending.Check(Qmfx.ResultBlock_Mapping_get(block))),
                              Pending.Check(Qmfx.ResultBlock_ResultId_get(block)), unit);
            uint states = Pending.Check(Qmfx.ResultBlock_StateCount_get(block));
            for (uint s = 0; s < states; ++s)
                Console.WriteLine("      state {0}: values blocks{1}", Pending.Check(Qmfx.ResultBlock_stateId(block, s)),
                                  Ids(TakeInts(Qmfx.ResultBlock_resultValuesBlocks(block, s))));
            break;
        }
        case RESULTVALUES: {
            List<float> v = TakeFloats(Qmfx.ResultValuesBlock_resultValues(block));
            int dimension = Pending.Check(Qmfx.ResultValuesBlock_Dimension_get(block));
            int items = v.Count / dimension;
            var line = new StringBuilder();
            line.AppendFormat("      {0} values of dimension {1} on block {2}", items, dimension,
                              Pending.Check(Qmfx.ResultValuesBlock_mapToBlockId(block)));
            if (Pending.Check(Qmfx.ResultValuesBlock_HasMapToItemIds_get(block)) != 0) {
                List<int> ids = TakeInts(Qmfx.ResultValuesBlock_mapToItemIds(block));
                line.AppendFormat(" by ids {0}..{1}", ids[0], ids[ids.Count - 1]);
            }
            if (items > 0) line.Append(", first ").Append(Item(v, 0, dimension)).Append(", last ").Append(Item(v, items - 1, dimension));
            Console.WriteLine(line);
            break;
        }
        case TRANSFORMATIONRESULT: {
            Console.WriteLine("      \"{0}\", result id {1}", TakeText(Qmfx.TransformationResultBlock_Name_get(block)),
                              Pending.Check(Qmfx.TransformationResultBlock_ResultId_get(block)));
            uint states = Pending.Check(Qmfx.TransformationResultBlock_StateCount_get(block));
            for (uint s = 0; s < states; ++s)
                Console.WriteLine("      state {0}: values blocks{1}", Pending.Check(Qmfx.TransformationResultBlock_stateId(block, s)),
                                  Ids(TakeInts(Qmfx.TransformationResultBlock_valuesBlocks(block, s))));
            break;
        }
        case TRANSFORMATIONRESULTVALUES: {
            int targetType;
            int target = Pending.Check(Qmfx.TransformationResultValuesBlock_mapToBlockId(block, out targetType));
            using (var n = new Natives()) {
                IntPtr m = n.Own(Qmfx.TransformationResultValuesBlock_Matrix_get(block), Core.delete_Mat4d);
                Console.WriteLine("      on {0} block {1}, translation ({2}, {3}, {4})", TypeName(targetType), target,
                                  G(Pending.Check(Core.Mat4d_rowCol(m, 0, 3))), G(Pending.Check(Core.Mat4d_rowCol(m, 1, 3))),
                                  G(Pending.Check(Core.Mat4d_rowCol(m, 2, 3))));
            }
            break;
        }
        }
    }

    static void ListDatabase(IntPtr database)
    {
        var line = new StringBuilder();
        line.AppendFormat("  database {0} \"{1}\":", Pending.Check(Qmfx.Database_Id_get(database)),
                          TakeText(Qmfx.Database_Name_get(database)));
        for (int t = NODES; t <= SET; ++t)
            line.AppendFormat("{0} {1} {2}", t == NODES ? "" : ",", Pending.Check(Qmfx.Database_blockCount(database, t)),
                              TypeName(t));
        Console.WriteLine(line);
        for (int t = NODES; t <= SET; ++t) {
            uint count = Pending.Check(Qmfx.Database_blockCount(database, t));
            for (uint i = 0; i < count; ++i) {
                IntPtr block = Pending.Check(Qmfx.Database_blockByIndex(database, t, i));
                if (block == IntPtr.Zero) throw new InvalidOperationException("failed: read block");
                using (new Received(Qmfx.Block_SWIGUpcast(block))) {
                    if (Pending.Check(Qmfx.Block_blockType(block)) != t) throw new InvalidOperationException("failed: block type");
                    Console.WriteLine("    {0} block {1}", TypeName(t), Pending.Check(Qmfx.Block_blockId(block)));
                    ListBlock(t, block);
                }
            }
        }
    }

    // The view a viewer opens with: the camera and a colour map of the temperature.
    static IntPtr ViewProperties(Natives n)
    {
        IntPtr camera = n.Own(Core.new_PropertySet(n.Str("camera")), Core.delete_PropertySet);
        SetValue(n, camera, "projection_type", Core.new_Variant("perspective"));
        SetValue(n, camera, "field_of_view_y_degrees", Core.new_Variant(30.0));
        IntPtr colors = n.Own(Core.new_PropertySet(n.Str("color_mapper_continuous")), Core.delete_PropertySet);
        SetValue(n, colors, "context_result_id", Core.new_Variant(TEMPERATURE));
        SetValue(n, colors, "range_min", Core.new_Variant(20.0));
        SetValue(n, colors, "range_max", Core.new_Variant(50.0));
        SetValue(n, colors, "color_scheme", Core.new_Variant("thermal_1"));
        IntPtr properties = n.Own(Core.new_PropertySetCollection(), Core.delete_PropertySetCollection);
        foreach (IntPtr set in new[] { camera, colors }) {
            Core.PropertySetCollection_addPropertySet(properties, set);
            Pending.Check();
        }
        return properties;
    }

    // The set copies the value; the variant is freed with the other natives.
    static void SetValue(Natives n, IntPtr set, string key, IntPtr value)
    {
        Core.PropertySet_setValue(set, n.Str(key), n.Own(value, Core.delete_Variant));
        Pending.Check();
    }

    static void ListCase(IntPtr view)
    {
        Console.WriteLine("  case {0} \"{1}\" on database {2}", Pending.Check(Qmfx.Case_Id_get(view)),
                          TakeText(Qmfx.Case_Name_get(view)), Pending.Check(Qmfx.Case_databaseId(view)));
        Console.WriteLine("    description \"{0}\"", TakeText(Qmfx.Case_Description_get(view)));
        IntPtr properties = Pending.Check(Qmfx.Case_properties(view));
        if (properties != IntPtr.Zero) {
            uint count = Pending.Check(Core.PropertySetCollection_Count_get(properties));
            var line = new StringBuilder(string.Format("    {0} property sets:", count));
            for (uint p = 0; p < count; ++p) {
                IntPtr set = Pending.Check(Core.PropertySetCollection_propertySet(properties, p));
                line.Append(" ").Append(TakeText(Core.PropertySet_ClassType_get(set)));
            }
            Console.WriteLine(line.ToString());
        }
        uint images = Pending.Check(Qmfx.Case_ImageCount_get(view));
        for (uint i = 0; i < images; ++i) {
            // Images read from the file arrive with the count 0.
            IntPtr image = Pending.Check(Qmfx.Case_image(view, i));
            using (new Received(Core.Image_SWIGUpcast(image))) {
                Console.WriteLine("    image \"{0}\" {1} x {2}", TakeText(Qmfx.Case_imageName(view, i)),
                                  image == IntPtr.Zero ? 0 : Pending.Check(Core.Image_Width_get(image)),
                                  image == IntPtr.Zero ? 0 : Pending.Check(Core.Image_Height_get(image)));
            }
        }
        IntPtr snapshot = Pending.Check(Qmfx.Case_Snapshot_get(view));
        if (snapshot != IntPtr.Zero) {
            using (new Received(Core.Image_SWIGUpcast(snapshot)))
                Console.WriteLine("    snapshot {0} x {1}", Pending.Check(Core.Image_Width_get(snapshot)),
                                  Pending.Check(Core.Image_Height_get(snapshot)));
        }
    }

    static void ListFile(string path)
    {
        using (var n = new Natives()) {
            IntPtr file = n.Own(Qmfx.new_File(), Qmfx.delete_File);
            Check(Qmfx.File_open(file, n.Str(path)), "open");
            Console.WriteLine("{0}:", path);
            uint databases = Pending.Check(Qmfx.File_DatabaseCount_get(file));
            // File_database, File_fileCase, File_settings and Case_properties lend their
            // pointers: valid until File_close (or File_open, delete_File), which ends what
            // the file read. A reference of the program's own, RefCountedObject_addRef on
            // the upcast (released when done), keeps a database or case past it: it then
            // answers as read (id, name, block counts), with no block left to read.
            IntPtr kept = databases > 0 ? Pending.Check(Qmfx.File_database(file, 0)) : IntPtr.Zero;
            using (kept == IntPtr.Zero ? null : new Received(Qmfx.Database_SWIGUpcast(kept))) {
                ListFileContents(file, databases);
                Check(Qmfx.File_close(file), "close after reading");
                if (kept != IntPtr.Zero)
                    Console.WriteLine("  database {0} kept past close: \"{1}\", {2} node block(s)",
                                      Pending.Check(Qmfx.Database_Id_get(kept)), TakeText(Qmfx.Database_Name_get(kept)),
                                      Pending.Check(Qmfx.Database_blockCount(kept, NODES)));
            }
        }
    }

    static void ListFileContents(IntPtr file, uint databases)
    {
        for (uint d = 0; d < databases; ++d) {
            IntPtr database = Pending.Check(Qmfx.File_database(file, d));
            if (database != IntPtr.Zero) ListDatabase(database);
        }
        uint cases = Pending.Check(Qmfx.File_FileCaseCount_get(file));
        for (uint c = 0; c < cases; ++c) {
            IntPtr view = Pending.Check(Qmfx.File_fileCase(file, c));
            if (view != IntPtr.Zero) ListCase(view);
        }
        uint texts = Pending.Check(Qmfx.File_UserTextFileCount_get(file));
        for (uint u = 0; u < texts; ++u) {
            string content = TakeText(Qmfx.File_userTextFileContent(file, u));
            int end = content.IndexOf('\n');
            Console.WriteLine("  user text file \"{0}\": {1} bytes, first line \"{2}\"",
                              TakeText(Qmfx.File_userTextFileName(file, u)), Encoding.UTF8.GetByteCount(content),
                              end < 0 ? content : content.Substring(0, end));
        }
    }

    static int Main(string[] args)
    {
        string path = args.Length > 0 ? args[0] : "bracket.qmfx";
        int dot = path.LastIndexOf('.');
        string textPath = (dot < 0 ? path : path.Substring(0, dot)) + "_text" + (dot < 0 ? "" : path.Substring(dot));
        try {
            Pending.Register();
            // The binding's options: a failed precondition anywhere raises an exception.
            IntPtr options = Pending.Check(Core.new_InitializationOptions());
            IntPtr instance = Pending.Check(Core.CoreComponent_initialize(options));
            Core.delete_InitializationOptions(options);
            Pending.Check();
            using (new Received(Core.Instance_SWIGUpcast(instance))) {
                Check(Qmfx.QMFxComponent_initialize(instance), "component start-up");
                Console.WriteLine("QMFx component {0}", TakeText(Qmfx.QMFxComponent_versionString()));

                WriteFile(path, true);
                WriteFile(textPath, false);
                ListFile(path);
                ListFile(textPath);
            }
        } catch (Exception e) {
            Console.Error.WriteLine("qmfx_write_read.cs: {0}", e.Message);
            return 1;
        }
        return 0;
    }
}
