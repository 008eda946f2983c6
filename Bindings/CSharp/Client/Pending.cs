// What every managed client of the two native libraries does first and after each
// call: registers its callbacks with both libraries (kept in static fields, so that the
// collector never frees a delegate native code holds), turns each report into the
// thread's pending exception, raises it after the call, and takes the managed strings
// the string callback made.
using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;
using System.Text;

static class Registration
{
    const string Core = "MorvaneCore_impl";
    const string Qmfx = "MorvaneQMFx_impl";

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
}

static class Pending
{
    [ThreadStatic] static Exception pending;

    // Kept for the life of the program: native code calls them.
    static readonly Registration.ExceptionDelegate application = m => Set(new ApplicationException(Text(m)));
    static readonly Registration.ExceptionDelegate other = m => Set(new SystemException(Text(m)));
    static readonly Registration.ArgumentDelegate argument = (m, p) => Set(new ArgumentException(Text(m), Text(p)));
    static readonly Registration.ArgumentDelegate argumentNull =
        (m, p) => Set(new ArgumentNullException(Text(p), Text(m)));
    static readonly Registration.ArgumentDelegate outOfRange =
        (m, p) => Set(new ArgumentOutOfRangeException(Text(p), Text(m)));
    static readonly Registration.StringDelegate managedString = t => GCHandle.ToIntPtr(GCHandle.Alloc(Text(t)));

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

    // Once, before any other call into either library.
    public static void Register()
    {
        Registration.SWIGRegisterExceptionCallbacks_core(application, other, other, other, other, other, other, other,
                                                         other, other, other);
        Registration.SWIGRegisterExceptionArgumentCallbacks_core(argument, argumentNull, outOfRange);
        Registration.SWIGRegisterStringCallback_core(managedString);
        Registration.SWIGRegisterExceptionCallbacks_qmfx(application, other, other, other, other, other, other, other,
                                                         other, other, other);
        Registration.SWIGRegisterExceptionArgumentCallbacks_qmfx(argument, argumentNull, outOfRange);
    }

    // After each call: the pending exception, if any, is thrown here.
    public static T Check<T>(T result)
    {
        Exception e = pending;
        pending = null;
        if (e != null) throw e;
        return result;
    }

    public static void Check()
    {
        Check(0);
    }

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
