// A managed client as a log destination of the core: a delegate connected to a director
// receives what the core and the container library log, on the logging thread, and
// reads it through the LogEvent exports; the client saves a PNG and loads it back with
// the count 0, and hands the log manager a console destination before it exits, so that
// no late event reaches a delegate of a runtime that is shutting down.
// With "--qmfx" the container library's own messages are awaited too.
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.InteropServices;
using System.Threading;

static class LogNative
{
    const string Core = "MorvaneCore_impl";
    const string Qmfx = "MorvaneQMFx_impl";
    const string P = "CSharp_VarnokfMorvane_";
    const string Q = "CSharp_VarnokfMorvanefQMFx_";

    public delegate void LogDelegate(IntPtr logEvent);

    [DllImport(Core, EntryPoint = P + "new_Str__SWIG_2___")]
    public static extern IntPtr new_Str([MarshalAs(UnmanagedType.LPWStr)] string text);
    [DllImport(Core, EntryPoint = P + "delete_Str___")] public static extern void delete_Str(IntPtr s);
    [DllImport(Core, EntryPoint = P + "Str_toUtf8___")] public static extern IntPtr Str_toUtf8(IntPtr s);

    [DllImport(Core, EntryPoint = P + "new_InitializationOptions__SWIG_1___")]
    public static extern IntPtr new_InitializationOptions();
    [DllImport(Core, EntryPoint = P + "delete_InitializationOptions___")]
    public static extern void delete_InitializationOptions(IntPtr options);
    [DllImport(Core, EntryPoint = P + "CoreComponent_initialize___")]
    public static extern IntPtr CoreComponent_initialize(IntPtr options);
    [DllImport(Core, EntryPoint = P + "CoreComponent_logManager___")] public static extern IntPtr CoreComponent_logManager();
    [DllImport(Core, EntryPoint = P + "Instance_SWIGUpcast___")] public static extern IntPtr Instance_SWIGUpcast(IntPtr i);
    [DllImport(Core, EntryPoint = P + "RefCountedObject_addRef___")] public static extern void addRef(IntPtr o);
    [DllImport(Core, EntryPoint = P + "RefCountedObject_release___")] public static extern void release(IntPtr o);
    [DllImport(Core, EntryPoint = P + "RefCountedObject_refCount___")] public static extern int refCount(IntPtr o);

    [DllImport(Core, EntryPoint = P + "new_LogDestination___")] public static extern IntPtr new_LogDestination();
    [DllImport(Core, EntryPoint = P + "delete_LogDestination___")] public static extern void delete_LogDestination(IntPtr d);
    [DllImport(Core, EntryPoint = P + "LogDestination_director_connect___")]
    public static extern void LogDestination_director_connect(IntPtr d, LogDelegate log);
    [DllImport(Core, EntryPoint = P + "new_LogDestinationConsole___")] public static extern IntPtr new_LogDestinationConsole();
    [DllImport(Core, EntryPoint = P + "delete_LogDestinationConsole___")]
    public static extern void delete_LogDestinationConsole(IntPtr d);
    [DllImport(Core, EntryPoint = P + "LogDestinationConsole_SWIGUpcast___")]
    public static extern IntPtr LogDestinationConsole_SWIGUpcast(IntPtr d);
    [DllImport(Core, EntryPoint = P + "LogEvent_Message_get___")] public static extern IntPtr LogEvent_Message_get(IntPtr e);
    [DllImport(Core, EntryPoint = P + "LogEvent_Level_get___")] public static extern int LogEvent_Level_get(IntPtr e);
    [DllImport(Core, EntryPoint = P + "LogManager_setDestination___")]
    public static extern void LogManager_setDestination(IntPtr m, IntPtr d);
    [DllImport(Core, EntryPoint = P + "LogManager_logError__SWIG_0___")]
    public static extern void LogManager_logError(IntPtr m, IntPtr logger, IntPtr message);

    [DllImport(Core, EntryPoint = P + "new_Image__SWIG_0___")] public static extern IntPtr new_Image();
    [DllImport(Core, EntryPoint = P + "delete_Image___")] public static extern void delete_Image(IntPtr i);
    [DllImport(Core, EntryPoint = P + "Image_SWIGUpcast___")] public static extern IntPtr Image_SWIGUpcast(IntPtr i);
    [DllImport(Core, EntryPoint = P + "Image_setFromRgba___")]
    public static extern void Image_setFromRgba(IntPtr i, byte[] rgba, uint width, uint height);
    [DllImport(Core, EntryPoint = P + "Image_getAsRgba___")]
    public static extern void Image_getAsRgba(IntPtr i, byte[] rgba, uint byteCount);
    [DllImport(Core, EntryPoint = P + "ImageIoPng_saveImage___")] public static extern uint ImageIoPng_saveImage(IntPtr i, IntPtr path);
    [DllImport(Core, EntryPoint = P + "ImageIoPng_loadImage___")] public static extern IntPtr ImageIoPng_loadImage(IntPtr path);

    [DllImport(Qmfx, EntryPoint = Q + "QMFxComponent_initialize___")]
    public static extern uint QMFxComponent_initialize(IntPtr instance);
    [DllImport(Qmfx, EntryPoint = Q + "new_File___")] public static extern IntPtr new_File();
    [DllImport(Qmfx, EntryPoint = Q + "delete_File___")] public static extern void delete_File(IntPtr f);
    [DllImport(Qmfx, EntryPoint = Q + "File_open___")] public static extern uint File_open(IntPtr f, IntPtr name);
}

static class LogRoad
{
    static int passed, failed;

    struct Received
    {
        public string Message;
        public int Level;
        public int Thread;
    }

    static readonly object receivedLock = new object();
    static readonly List<Received> received = new List<Received>();
    // Kept for the life of the program: the director calls it.
    static readonly LogNative.LogDelegate onLog = OnLog;

    static void OnLog(IntPtr logEvent)
    {
        IntPtr message = LogNative.LogEvent_Message_get(logEvent);
        string text = Pending.Managed(LogNative.Str_toUtf8(message));
        LogNative.delete_Str(message);
        int level = LogNative.LogEvent_Level_get(logEvent);
        lock (receivedLock) received.Add(new Received { Message = text, Level = level,
                                                       Thread = Thread.CurrentThread.ManagedThreadId });
    }

    static List<Received> Take()
    {
        lock (receivedLock) {
            var all = new List<Received>(received);
            received.Clear();
            return all;
        }
    }

    static void Expect(bool condition, string what)
    {
        if (condition) ++passed;
        else {
            ++failed;
            Console.WriteLine("FAILED: " + what);
        }
    }

    // One event of that message, level and thread, and nothing else.
    static void ExpectOne(string message, int level, int thread, string what)
    {
        List<Received> got = Take();
        Expect(got.Count == 1 && got[0].Message == message && got[0].Level == level && got[0].Thread == thread,
               what + " (" + got.Count + " events" + (got.Count > 0 ? ", first \"" + got[0].Message + "\"" : "") + ")");
    }

    static void RunOnThread(ThreadStart work)
    {
        var t = new Thread(work);
        t.Start();
        t.Join();
    }

    static void Road(bool qmfx)
    {
        IntPtr options = Pending.Check(LogNative.new_InitializationOptions());
        IntPtr instance = Pending.Check(LogNative.CoreComponent_initialize(options));
        LogNative.addRef(LogNative.Instance_SWIGUpcast(instance));
        LogNative.delete_InitializationOptions(options);
        IntPtr manager = Pending.Check(LogNative.CoreComponent_logManager());
        int main = Thread.CurrentThread.ManagedThreadId;

        // The director, connected and handed to the log manager, which keeps it.
        IntPtr director = Pending.Check(LogNative.new_LogDestination());
        LogNative.LogDestination_director_connect(director, onLog);
        LogNative.LogManager_setDestination(manager, director);
        Pending.Check();
        LogNative.delete_LogDestination(director);

        IntPtr logger = LogNative.new_Str("road");
        IntPtr message = LogNative.new_Str("from the managed side");
        LogNative.LogManager_logError(manager, logger, message);
        Pending.Check();
        ExpectOne("from the managed side", 1, main, "the core's event reaches the delegate");
        int other = 0;
        RunOnThread(() => {
            other = Thread.CurrentThread.ManagedThreadId;
            LogNative.LogManager_logError(manager, logger, message);
            Pending.Check();
        });
        ExpectOne("from the managed side", 1, other, "an event logged on another thread arrives on that thread");
        LogNative.delete_Str(logger);
        LogNative.delete_Str(message);

        if (qmfx) {
            Expect(Pending.Check(LogNative.QMFxComponent_initialize(instance)) == 1, "the container library starts");
            IntPtr file = Pending.Check(LogNative.new_File());
            IntPtr empty = LogNative.new_Str("");
            Expect(Pending.Check(LogNative.File_open(file, empty)) == 0, "an empty file name does not open");
            ExpectOne("File name string is empty.", 1, main, "the container library's own message arrives");
            RunOnThread(() => {
                other = Thread.CurrentThread.ManagedThreadId;
                Pending.Check(LogNative.File_open(file, empty));
            });
            ExpectOne("File name string is empty.", 1, other, "and from another thread");
            LogNative.delete_Str(empty);
            LogNative.delete_File(file);
        } else {
            Console.WriteLine("(the container library's messages: left out without --qmfx)");
        }

        // A PNG saved and loaded back: count 0 on arrival, the receiver's reference taken.
        byte[] pixels = { 255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40 };
        IntPtr image = Pending.Check(LogNative.new_Image());
        LogNative.Image_setFromRgba(image, pixels, 2, 2);
        Pending.Check();
        string path = Path.Combine(Path.GetTempPath(), "log-road-" + System.Diagnostics.Process.GetCurrentProcess().Id + ".png");
        IntPtr pathStr = LogNative.new_Str(path);
        Expect(Pending.Check(LogNative.ImageIoPng_saveImage(image, pathStr)) == 1, "the PNG is saved");
        IntPtr loaded = Pending.Check(LogNative.ImageIoPng_loadImage(pathStr));
        Expect(loaded != IntPtr.Zero, "the PNG loads");
        if (loaded != IntPtr.Zero) {
            IntPtr counted = LogNative.Image_SWIGUpcast(loaded);
            Expect(LogNative.refCount(counted) == 0, "a loaded image arrives with the count 0");
            LogNative.addRef(counted);
            var back = new byte[16];
            LogNative.Image_getAsRgba(loaded, back, (uint)back.Length);
            Pending.Check();
            Expect(Convert.ToBase64String(back) == Convert.ToBase64String(pixels), "the loaded pixels are the saved ones");
            LogNative.release(counted);
        }
        LogNative.delete_Str(pathStr);
        LogNative.delete_Image(image);
        File.Delete(path);

        // Before exiting: the core's own console destination again.
        IntPtr console = Pending.Check(LogNative.new_LogDestinationConsole());
        LogNative.LogManager_setDestination(manager, LogNative.LogDestinationConsole_SWIGUpcast(console));
        Pending.Check();
        LogNative.delete_LogDestinationConsole(console);
        LogNative.release(LogNative.Instance_SWIGUpcast(instance));
    }

    static int Main(string[] args)
    {
        Pending.Register();
        try {
            Road(Array.IndexOf(args, "--qmfx") >= 0);
        } catch (Exception e) {
            ++failed;
            Console.WriteLine("FAILED: " + e.GetType().Name + ": " + e.Message);
        }
        Console.WriteLine(passed + " passed, " + failed + " failed");
        return failed == 0 ? 0 : 1;
    }
}
