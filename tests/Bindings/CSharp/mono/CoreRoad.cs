// A managed client of libMorvaneCore_impl: registers its callbacks (kept in static fields,
// so that the collector never frees a delegate native code holds), raises the
// [ThreadStatic] pending exception after each call, and walks the core road: strings,
// a null argument, options, start-up, a reference, the version, the release.
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using System.Text;

static class Native
{
    const string Core = "MorvaneCore_impl";
    const string Qmfx = "MorvaneQMFx_impl";
    const string P = "CSharp_VarnokfMorvane_";

    public delegate void ExceptionDelegate(IntPtr message);
    public delegate void ArgumentDelegate(IntPtr message, IntPtr paramName);
    public delegate IntPtr StringDelegate(IntPtr text);

    [DllImport(Core)] public static extern void SWIGRegisterExceptionCallbacks_core(
        ExceptionDelegate application, ExceptionDelegate arithmetic, ExceptionDelegate divideByZero,
        ExceptionDelegate indexOutOfRange, ExceptionDelegate invalidCast, ExceptionDelegate invalidOperation,
        ExceptionDelegate io, ExceptionDelegate nullReference, ExceptionDelegate outOfMemory,
        ExceptionDelegate overflow, ExceptionDelegate system);
    [DllImport(Core)] public static extern void SWIGRegisterExceptionArgumentCallbacks_core(
        ArgumentDelegate argument, ArgumentDelegate argumentNull, ArgumentDelegate argumentOutOfRange);
    [DllImport(Core)] public static extern void SWIGRegisterStringCallback_core(StringDelegate callback);
    [DllImport(Qmfx)] public static extern void SWIGRegisterExceptionCallbacks_qmfx(
        ExceptionDelegate application, ExceptionDelegate arithmetic, ExceptionDelegate divideByZero,
        ExceptionDelegate indexOutOfRange, ExceptionDelegate invalidCast, ExceptionDelegate invalidOperation,
        ExceptionDelegate io, ExceptionDelegate nullReference, ExceptionDelegate outOfMemory,
        ExceptionDelegate overflow, ExceptionDelegate system);
    [DllImport(Qmfx)] public static extern void SWIGRegisterExceptionArgumentCallbacks_qmfx(
        ArgumentDelegate argument, ArgumentDelegate argumentNull, ArgumentDelegate argumentOutOfRange);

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
}

static class Pending
{
    [ThreadStatic] static Exception pending;

    // Kept for the life of the program: native code calls them.
    static readonly Native.ExceptionDelegate application = m => Set(new ApplicationException(Text(m)));
    static readonly Native.ExceptionDelegate other = m => Set(new SystemException(Text(m)));
    static readonly Native.ArgumentDelegate argument = (m, p) => Set(new ArgumentException(Text(m), Text(p)));
    static readonly Native.ArgumentDelegate argumentNull = (m, p) => Set(new ArgumentNullException(Text(p), Text(m)));
    static readonly Native.ArgumentDelegate outOfRange =
        (m, p) => Set(new ArgumentOutOfRangeException(Text(p), Text(m)));
    static readonly Native.StringDelegate managedString = t => GCHandle.ToIntPtr(GCHandle.Alloc(Text(t)));

    static void Set(Exception e)
    {
        if (pending == null) pending = e;
    }

    // Zero-terminated UTF-8, as the native side writes it.
    public static string Text(IntPtr p)
    {
        if (p == IntPtr.Zero) return null;
        var bytes = new List<byte>();
        for (int i = 0;; ++i) {
            byte b = Marshal.ReadByte(p, i);
            if (b == 0) break;
            bytes.Add(b);
        }
        return Encoding.UTF8.GetString(bytes.ToArray());
    }

    public static void Register()
    {
        Native.SWIGRegisterExceptionCallbacks_core(application, other, other, other, other, other, other, other,
                                                   other, other, other);
        Native.SWIGRegisterExceptionArgumentCallbacks_core(argument, argumentNull, outOfRange);
        Native.SWIGRegisterStringCallback_core(managedString);
        Native.SWIGRegisterExceptionCallbacks_qmfx(application, other, other, other, other, other, other, other,
                                                   other, other, other);
        Native.SWIGRegisterExceptionArgumentCallbacks_qmfx(argument, argumentNull, outOfRange);
    }

    // After each call: the pending exception, if any, is thrown here.
    public static T Check<T>(T result)
    {
        Exception e = pending;
        pending = null;
        if (e != null) throw e;
        return result;
    }
    public static void Check() { Check(0); }

    // A string the string callback made.
    public static string Managed(IntPtr handle)
    {
        if (handle == IntPtr.Zero) return null;
        GCHandle h = GCHandle.FromIntPtr(handle);
        string s = (string)h.Target;
        h.Free();
        return s;
    }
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
    }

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

    static int Main()
    {
        Pending.Register();
        foreach (Action step in new Action[] {Strings, StartUp, FailedAssertion}) {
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
