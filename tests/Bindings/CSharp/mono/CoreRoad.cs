// A managed client of libMorvaneCore_impl: registers its callbacks and raises the
// pending exception after each call (Bindings/CSharp/Client/Pending.cs), and walks the
// core road: strings, a null argument, options, start-up, a reference, the version, the
// release, then values and containers: a vector in a variant, a list of doubles filled
// and read in one block, range errors, and the keys of a map.
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using System.Text;

static class Native
{
    const string Core = "MorvaneCore_impl";
    const string P = "CSharp_VarnokfMorvane_";

    [DllImport(Core, EntryPoint = P + "new_Str__SWIG_2___")]
    public static extern IntPtr new_Str([MarshalAs(UnmanagedType.LPWStr)] string text);
    [DllImport(Core, EntryPoint = P + "delete_Str___")] public static extern void delete_Str(IntPtr s);
    [DllImport(Core, EntryPoint = P + "Str_c_str___")] public static extern IntPtr Str_c_str(IntPtr s);
    [DllImport(Core, EntryPoint = P + "Str_toUtf8___")] public static extern IntPtr Str_toUtf8(IntPtr s);
    [DllImport(Core, EntryPoint = P + "Str_Size_get___")] public static extern uint Str_Size_get(IntPtr s);
    [DllImport(Core, EntryPoint = P + "Str_subStr__SWIG_1___")]
    public static extern IntPtr Str_subStr(IntPtr s, uint start);
    [DllImport(Core, EntryPoint = P + "Str_find__SWIG_1___")]
    public static extern uint Str_find(IntPtr s, IntPtr text);

    [DllImport(Core, EntryPoint = P + "new_InitializationOptions__SWIG_1___")]
    public static extern IntPtr new_InitializationOptions();
    [DllImport(Core, EntryPoint = P + "delete_InitializationOptions___")]
    public static extern void delete_InitializationOptions(IntPtr options);
    [DllImport(Core, EntryPoint = P + "InitializationOptions_failedAssertAction___")]
    public static extern int InitializationOptions_failedAssertAction(IntPtr options);
    [DllImport(Core, EntryPoint = P + "CoreComponent_initialize___")]
    public static extern IntPtr CoreComponent_initialize(IntPtr options);
    [DllImport(Core, EntryPoint = P + "Instance_SWIGUpcast___")] public static extern IntPtr Instance_SWIGUpcast(IntPtr i);
    [DllImport(Core, EntryPoint = P + "Instance_Version_get___")] public static extern uint Instance_Version_get(IntPtr i);
    [DllImport(Core, EntryPoint = P + "Instance_VersionString_get___")]
    public static extern IntPtr Instance_VersionString_get(IntPtr i);
    [DllImport(Core, EntryPoint = P + "RefCountedObject_addRef___")] public static extern void addRef(IntPtr o);
    [DllImport(Core, EntryPoint = P + "RefCountedObject_release___")] public static extern void release(IntPtr o);
    [DllImport(Core, EntryPoint = P + "RefCountedObject_refCount___")] public static extern int refCount(IntPtr o);

    [DllImport(Core, EntryPoint = P + "new_Vec3d__SWIG_2___")]
    public static extern IntPtr new_Vec3d(double x, double y, double z);
    [DllImport(Core, EntryPoint = P + "delete_Vec3d___")] public static extern void delete_Vec3d(IntPtr v);
    [DllImport(Core, EntryPoint = P + "Vec3d_Y_get___")] public static extern double Vec3d_Y_get(IntPtr v);
    [DllImport(Core, EntryPoint = P + "new_Variant__SWIG_7___")] public static extern IntPtr new_Variant(IntPtr v);
    [DllImport(Core, EntryPoint = P + "delete_Variant___")] public static extern void delete_Variant(IntPtr v);
    [DllImport(Core, EntryPoint = P + "Variant_getVec3d___")] public static extern IntPtr Variant_getVec3d(IntPtr v);
    [DllImport(Core, EntryPoint = P + "Variant_Type_get___")] public static extern int Variant_Type_get(IntPtr v);

    [DllImport(Core, EntryPoint = P + "new_DoubleArr__SWIG_2___")] public static extern IntPtr new_DoubleArr(int capacity);
    [DllImport(Core, EntryPoint = P + "delete_DoubleArr___")] public static extern void delete_DoubleArr(IntPtr l);
    [DllImport(Core, EntryPoint = P + "DoubleArr_Add___")] public static extern void DoubleArr_Add(IntPtr l, double v);
    [DllImport(Core, EntryPoint = P + "DoubleArr_size___")] public static extern uint DoubleArr_size(IntPtr l);
    [DllImport(Core, EntryPoint = P + "DoubleArr_getitem___")] public static extern double DoubleArr_getitem(IntPtr l, int i);
    [DllImport(Core, EntryPoint = P + "DoubleArr_GetRange___")]
    public static extern IntPtr DoubleArr_GetRange(IntPtr l, int index, int count);
    [DllImport(Core, EntryPoint = P + "DoubleArr_IndexOf___")] public static extern int DoubleArr_IndexOf(IntPtr l, double v);

    [DllImport(Core, EntryPoint = P + "new_StrStrMap__SWIG_0___")] public static extern IntPtr new_StrStrMap();
    [DllImport(Core, EntryPoint = P + "delete_StrStrMap___")] public static extern void delete_StrStrMap(IntPtr m);
    [DllImport(Core, EntryPoint = P + "StrStrMap_setitem___")]
    public static extern void StrStrMap_setitem(IntPtr m, IntPtr key, IntPtr value);
    [DllImport(Core, EntryPoint = P + "StrStrMap_size___")] public static extern uint StrStrMap_size(IntPtr m);
    [DllImport(Core, EntryPoint = P + "StrStrMap_create_iterator_begin___")]
    public static extern IntPtr StrStrMap_create_iterator_begin(IntPtr m);
    [DllImport(Core, EntryPoint = P + "StrStrMap_get_next_key___")]
    public static extern IntPtr StrStrMap_get_next_key(IntPtr m, IntPtr iterator);
    [DllImport(Core, EntryPoint = P + "StrStrMap_destroy_iterator___")]
    public static extern void StrStrMap_destroy_iterator(IntPtr m, IntPtr iterator);
}

static class CoreRoad
{
    static int passed, failed;

    static void Expect(bool ok, string what)
    {
        if (ok) ++passed;
        else {
            ++failed;
            Console.WriteLine("FAILED: " + what);
        }
    }

    static string StrText(IntPtr s)
    {
        return Pending.Managed(Pending.Check(Native.Str_toUtf8(s)));
    }

    static void Strings()
    {
        const string text = "h\u00e9llo \U0001F600";
        IntPtr s = Pending.Check(Native.new_Str(text));
        Expect(s != IntPtr.Zero, "new_Str__SWIG_2 gives an object");
        Expect(Pending.Check(Native.Str_Size_get(s)) == 8, "the text is 8 UTF-16 units");
        Expect(StrText(s) == text, "Str_toUtf8 reads back the text");
        Expect(Marshal.PtrToStringUni(Pending.Check(Native.Str_c_str(s))) == text, "Str_c_str reads back the text");

        try {
            Pending.Check(Native.Str_find(s, IntPtr.Zero));
            Expect(false, "a null Str throws");
        } catch (ArgumentNullException e) {
            Expect(e.Message == "zek::Str const & type is null", "the null Str's message: " + e.Message);
        }
        Native.delete_Str(s);
        Pending.Check();

        // Unpaired surrogates: the bytes the string callback is given are what the managed
        // encoder makes of the same text (U+FFFD for each), and they decode strictly.
        var strict = new UTF8Encoding(false, true);
        Registration.SWIGRegisterStringCallback_core(rawString);
        foreach (string odd in new[] { "a\uD800b", "a\uDC00b", "\uDC00\uD800", "x\uD800", "\uD800\uD83D\uDE00" }) {
            IntPtr o = Pending.Check(Native.new_Str(odd));
            Pending.Managed(Pending.Check(Native.Str_toUtf8(o)));
            Native.delete_Str(o);
            Pending.Check();
            string shown = BitConverter.ToString(rawBytes);
            Expect(shown == BitConverter.ToString(Encoding.UTF8.GetBytes(odd)),
                   "Str_toUtf8 of an unpaired surrogate gives the managed encoder's bytes, not " + shown);
            try {
                strict.GetString(rawBytes);
            } catch (ArgumentException) {
                Expect(false, "Str_toUtf8 gives valid UTF-8, not " + shown);
            }
        }
        Pending.Register();
    }

    // A string callback that keeps the bytes it is given.
    static byte[] rawBytes = new byte[0];
    static readonly Registration.StringDelegate rawString = t => {
        var bytes = new List<byte>();
        for (int i = 0;; ++i) {
            byte b = Marshal.ReadByte(t, i);
            if (b == 0) break;
            bytes.Add(b);
        }
        rawBytes = bytes.ToArray();
        return GCHandle.ToIntPtr(GCHandle.Alloc(""));
    };

    static void StartUp()
    {
        IntPtr options = Pending.Check(Native.new_InitializationOptions());
        Expect(Pending.Check(Native.InitializationOptions_failedAssertAction(options)) == 1, "options read 1");
        IntPtr instance = Pending.Check(Native.CoreComponent_initialize(options));
        Native.delete_InitializationOptions(options);
        Pending.Check();
        Expect(instance != IntPtr.Zero, "initialize gives an instance");

        // The receiver's reference, taken at once.
        IntPtr counted = Pending.Check(Native.Instance_SWIGUpcast(instance));
        Expect(Pending.Check(Native.refCount(counted)) == 0, "the instance arrives with count 0");
        Native.addRef(counted);
        Pending.Check();
        Expect(Pending.Check(Native.refCount(counted)) == 1, "the receiver holds one reference");
        Expect(Pending.Check(Native.Instance_Version_get(instance)) == 199424, "version 199424");
        IntPtr version = Pending.Check(Native.Instance_VersionString_get(instance));
        Expect(StrText(version) == "3.11.0", "version string 3.11.0");
        Native.delete_Str(version);
        Pending.Check();
        Native.release(counted);
        Pending.Check();

        try {
            Pending.Check(Native.CoreComponent_initialize(IntPtr.Zero));
            Expect(false, "null options throw");
        } catch (ArgumentNullException e) {
            Expect(e.Message == "zek::InitializationOptions const & type is null", "null options: " + e.Message);
        }
    }

    // The core started with the binding's options throws on a failed assertion: the
    // assertion reaches managed code as an application exception with its text.
    static void FailedAssertion()
    {
        IntPtr s = Pending.Check(Native.new_Str("abc"));
        try {
            Pending.Check(Native.Str_subStr(s, 4));
            Expect(false, "a start past the end throws");
        } catch (ApplicationException e) {
            Expect(e.Message.Contains("start <= size()"), "the assertion's text: " + e.Message);
        }
        Native.delete_Str(s);
        Pending.Check();
    }

    static void Values()
    {
        IntPtr v = Pending.Check(Native.new_Vec3d(1, 2, 3));
        IntPtr variant = Pending.Check(Native.new_Variant(v));
        Native.delete_Vec3d(v);
        Pending.Check();
        Expect(Pending.Check(Native.Variant_Type_get(variant)) == 6, "a variant of a Vec3d has type 6");
        IntPtr back = Pending.Check(Native.Variant_getVec3d(variant));
        Native.delete_Variant(variant);
        Pending.Check();
        Expect(Pending.Check(Native.Vec3d_Y_get(back)) == 2.0, "the vector outlives its variant");
        Native.delete_Vec3d(back);
        Pending.Check();

        try {
            Pending.Check(Native.new_Variant(IntPtr.Zero));
            Expect(false, "a null Vec3d throws");
        } catch (ArgumentNullException e) {
            Expect(e.Message == "zek::Vec3d const & type is null", "the null Vec3d's message: " + e.Message);
        }
    }

    static void Containers()
    {
        IntPtr list = Pending.Check(Native.new_DoubleArr(4));
        for (int i = 0; i < 4; ++i) {
            Native.DoubleArr_Add(list, 0.5 * i);
            Pending.Check();
        }
        Expect(Pending.Check(Native.DoubleArr_size(list)) == 4, "four doubles");
        Expect(Pending.Check(Native.DoubleArr_IndexOf(list, 1.5)) == 3, "1.5 at index 3");
        IntPtr range = Pending.Check(Native.DoubleArr_GetRange(list, 1, 2));
        Expect(Pending.Check(Native.DoubleArr_getitem(range, 1)) == 1.0, "GetRange copies from the index");
        Native.delete_DoubleArr(range);
        Pending.Check();
        try {
            Pending.Check(Native.DoubleArr_GetRange(list, 1, int.MaxValue));
            Expect(false, "a range past the end throws");
        } catch (ArgumentOutOfRangeException e) {
            Expect(false, "an invalid range is no out-of-range report: " + e.ParamName);
        } catch (ArgumentException e) {
            Expect(e.Message == "invalid range" && string.IsNullOrEmpty(e.ParamName), "invalid range: " + e.Message);
        }
        try {
            Pending.Check(Native.DoubleArr_getitem(list, -1));
            Expect(false, "index -1 throws");
        } catch (ArgumentOutOfRangeException e) {
            Expect(e.ParamName == "index", "the parameter is index: " + e.ParamName);
        }
        Native.delete_DoubleArr(list);
        Pending.Check();

        IntPtr map = Pending.Check(Native.new_StrStrMap());
        var strings = new List<IntPtr>();
        foreach (string k in new[] {"b", "a"}) {
            IntPtr key = Pending.Check(Native.new_Str(k));
            strings.Add(key);
            Native.StrStrMap_setitem(map, key, key);
            Pending.Check();
        }
        IntPtr it = Pending.Check(Native.StrStrMap_create_iterator_begin(map));
        var keys = new List<string>();
        uint n = Pending.Check(Native.StrStrMap_size(map));
        for (uint i = 0; i < n; ++i) keys.Add(StrText(Pending.Check(Native.StrStrMap_get_next_key(map, it))));
        Expect(string.Join(",", keys) == "a,b", "keys in order: " + string.Join(",", keys));
        try {
            Pending.Check(Native.StrStrMap_get_next_key(map, it));
            Expect(false, "a step past the last key throws");
        } catch (ArgumentOutOfRangeException e) {
            Expect(e.ParamName == "iterator", "past the last key: " + e.ParamName);
        }
        Native.StrStrMap_destroy_iterator(map, it);
        Native.delete_StrStrMap(map);
        foreach (IntPtr s in strings) Native.delete_Str(s);
        Pending.Check();
    }

    static int Main()
    {
        Pending.Register();
        foreach (Action step in new Action[] {Strings, StartUp, FailedAssertion, Values, Containers}) {
            try {
                step();
            } catch (Exception e) {
                ++failed;
                Console.WriteLine("FAILED: " + step.Method.Name + ": " + e);
            }
        }
        Console.WriteLine(passed + " passed, " + failed + " failed");
        return failed == 0 ? 0 : 1;
    }
}
