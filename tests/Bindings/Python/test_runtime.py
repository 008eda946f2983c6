"""Module initialisation, the shared type table, constants and containers."""

import array

import pytest

from conftest import run_python
from zek import core, qmfx, _qmfx


@pytest.mark.parametrize("order", [["core", "_qmfx"], ["_qmfx", "core"]])
def test_type_table_is_shared_in_either_import_order(order):
    code = """
        import sys
        for name in %r:
            __import__("zek." + name)
        from zek import core, _qmfx
        from zek import qmfx
        capsule = sys.modules["swig_runtime_data4"].type_pointer_capsule
        assert type(capsule).__name__ == "PyCapsule"
        # a Str made by the core module passes into _qmfx
        assert _qmfx.File_isQMFxFile(core.Str("missing.qmfx")) is False
        # a Str made by _qmfx comes back as the core module's class
        s = _qmfx.QMFxComponent_versionString()
        assert type(s) is core.Str, type(s)
        assert str(s) == "3.11.0"
        # core values found by their readable names in the shared table
        from zek import qmfx
        assert qmfx.Vec2dArr([core.Vec2d(1, 2)])[0].y() == 2.0
        assert qmfx.SymmetricTensorArr([core.SymmetricTensor(1, 2, 3, 4, 5, 6)])[0].zx() == 6.0
        # an Instance of the core module reaches QMFxComponent_initialize
        opts = core.InitializationOptions()
        opts.setFailedAssertAction(core.InitializationOptions.FAILED_ASSERT_CONTINUE)
        assert _qmfx.QMFxComponent_initialize(core.Instance(opts))
        print("ok")
    """ % (order,)
    rc, out, err = run_python(code)
    assert rc == 0, err
    assert out.strip() == "ok"


def test_module_alone_gives_bare_proxies():
    rc, out, err = run_python("""
        from zek import _qmfx
        s = _qmfx.QMFxComponent_versionString()
        print(type(s).__name__, repr(s).startswith("<Swig Object of type 'zek::Str *' at "))
        print(_qmfx.QMFxComponent_version())
    """)
    assert rc == 0, err
    assert out.split("\n")[:2] == ["SwigPyObject True", "199424"]


def test_constants():
    names = [n for n in dir(_qmfx) if isinstance(getattr(_qmfx, n), int)]
    assert len(names) == 71
    assert _qmfx.Block_ILLEGAL == 10
    assert _qmfx.ResultBlock_ELEMENT_NODE_MAPPING == 3
    assert _qmfx.ResultValuesBlock_TENSOR6D == 6
    assert _qmfx.ResultBlock_UNKNOWN_TYPE == -1
    assert _qmfx.Database_SOLUTION_TYPE_OTHER == 11
    assert qmfx.Block.SET == 9


def test_documentation_texts():
    assert _qmfx.File_open.__doc__ == "File_open(File self, Str filename) -> bool"
    assert _qmfx.File_isQMFxFile.__doc__ == "File_isQMFxFile(Str filename) -> bool"
    assert _qmfx.delete_IntArr.__doc__ == "delete_IntArr(IntArr self)"
    assert _qmfx.IntArr___len__.__doc__ is None
    assert _qmfx.File_swigregister.__doc__ is None
    # The constant table is empty: the "swig_ptr: " scan changes no text.
    assert not [n for n in dir(_qmfx) if "swig_ptr" in (getattr(_qmfx, n).__doc__ or "")]


def test_proxy_object_ownership_methods():
    f = qmfx.File()
    assert f.thisown
    f.thisown = False
    assert not f.this.own()
    f.this.acquire()
    assert f.this.own()
    with pytest.raises(TypeError, match="Attempt to append a non SwigPyObject"):
        f.this.append(5)


class TestVectors:
    def test_equality_with_sequences(self):
        v = qmfx.IntArr()
        v.append(1)
        v.append(2)
        assert v == [1, 2] and v == (1, 2)
        assert not (v == [1, 2, 3])
        for name in ["SizeTArr", "ArrDoubleArr", "ImageArr", "ElementTypeArr"]:
            assert not hasattr(_qmfx, name + "___eq__")
        assert hasattr(_qmfx, "UIntArr___eq__")

    def test_constructors(self):
        assert list(qmfx.IntArr(3)) == [0, 0, 0]
        assert list(qmfx.IntArr(2, 7)) == [7, 7]
        assert list(qmfx.IntArr([4, 5])) == [4, 5]
        with pytest.raises(NotImplementedError, match="Wrong number or type of arguments for overloaded function 'new_IntArr'"):
            qmfx.IntArr(["x"])
        # text is no sequence of numbers (test_number_arguments.py has the other entries)
        with pytest.raises(TypeError, match=r"^in method 'new_IntArr', argument 1 of type 'std::vector< int > const &'$"):
            qmfx.IntArr("x")

    def test_indexing_and_slices(self):
        v = qmfx.DoubleArr([0.5, 1.5, 2.5, 3.5])
        assert v[-1] == 3.5
        assert list(v[1:3]) == [1.5, 2.5]
        assert isinstance(v[1:3], qmfx.DoubleArr)
        assert list(v[::2]) == [0.5, 2.5]
        v[0:2] = [9.0]
        assert list(v) == [9.0, 2.5, 3.5]
        del v[0]
        assert list(v) == [2.5, 3.5]
        with pytest.raises(IndexError, match="index out of range"):
            v[2]
        with pytest.raises(ValueError, match="slice step cannot be zero"):
            v[::0]
        with pytest.raises(ValueError, match="attempt to assign sequence of size 1 to extended slice of size 2"):
            v[::-1] = [1.0]

    def test_pop_front_back_on_empty(self):
        v = qmfx.IntArr()
        with pytest.raises(IndexError, match="pop from empty container"):
            v.pop()
        with pytest.raises(IndexError):
            v.front()
        with pytest.raises(IndexError):
            v.pop_back()

    def test_element_conversion_errors(self):
        v = qmfx.FloatArr()
        with pytest.raises(OverflowError, match=r"in method 'FloatArr_append', argument 2 of type 'std::vector< float >::value_type const &'"):
            v.append(1e39)
        v.append(float("inf"))
        with pytest.raises(TypeError, match="in method 'IntArr_push_back', argument 2"):
            qmfx.IntArr().push_back("1")
        with pytest.raises(TypeError, match="in method 'BoolArr_append'"):
            qmfx.BoolArr().append(1)

    def test_strings_and_core_values(self):
        v = qmfx.StrArr(["a", b"b", core.Str("c")])
        assert [str(s) for s in v] == ["a", "b", "c"]
        assert type(v[0]) is core.Str
        with pytest.raises(ValueError):
            v.append("x\0y")
        m = qmfx.Vec3fArr([core.Vec3f(1, 2, 3)])
        assert m[0].z() == 3.0
        # a copy: changing the vector leaves the element read before alone
        first = m[0]
        m[0] = core.Vec3f(7, 8, 9)
        assert first.x() == 1.0

    def test_two_component_colour_and_tensor_vectors(self):
        a = qmfx.Vec2dArr([core.Vec2d(1, 2), core.Vec2d(3, 4)])
        assert [v.x() for v in a] == [1.0, 3.0]
        assert not hasattr(_qmfx, "Vec2dArr___eq__")
        with pytest.raises(TypeError, match="in method 'Vec2dArr_append', argument 2"):
            a.append(core.Vec2f(1, 2))
        f = qmfx.Vec2fArr([core.Vec2f(0.5, 1)])
        assert f == [core.Vec2f(0.5, 1)] and not (f == [core.Vec2f(0.5, 2)])
        c = qmfx.Color4fArr([core.Color4f(0, 0.5, 1, 0.25)])
        assert c[0].a() == 0.25
        assert c == (core.Color4f(0, 0.5, 1, 0.25),) and not (c == [core.Color4f(0, 0.5, 1, 1)])

        # A shared-memory tensor passes as a tensor; the list keeps a copy of its values.
        storage = array.array("d", [1, 2, 3, 4, 5, 6])
        shared = core.SharedMemorySymmetricTensor(storage.buffer_info()[0])
        t = qmfx.SymmetricTensorArr([core.SymmetricTensor(), shared])
        storage[3] = 40.0
        assert shared.xy() == 40.0
        assert t[1].xy() == 4.0 and t[1].trace() == 6.0
        assert t == [core.SymmetricTensor(), core.SymmetricTensor(1, 2, 3, 4, 5, 6)]
        del shared

    def test_iterators_are_bounded(self):
        v = qmfx.IntArr([1, 2, 3])
        it = v.begin()
        assert it.value() == 1
        it += 2
        assert it.value() == 3
        assert (v.end() - v.begin()) == 3
        with pytest.raises(StopIteration):
            v.end().value()
        with pytest.raises(StopIteration):
            v.begin().decr()
        assert [x for x in v.rbegin()] == [3, 2, 1]
        # an iterator survives its container being shrunk: it stops, it never reads past
        it = v.iterator()
        v.clear()
        with pytest.raises(StopIteration):
            next(it)
        with pytest.raises(TypeError, match="in method 'IntArr_erase', argument 2"):
            v.erase(qmfx.IntArr([1]).begin())

    def test_erase_and_insert(self):
        v = qmfx.IntArr([1, 2, 3])
        it = v.erase(v.begin())
        assert it.value() == 2 and list(v) == [2, 3]
        v.insert(v.end(), 2, 9)
        assert list(v) == [2, 3, 9, 9]
        assert v.insert(v.begin(), 5).value() == 5

    def test_allocator_is_not_leaked(self, capfd):
        for _ in range(3):
            a = qmfx.IntArr().get_allocator()
            del a
        assert "memory leak" not in capfd.readouterr().out


class TestMaps:
    def test_str_map(self):
        m = qmfx.StrStrMap()
        m["k"] = "v"
        m[b"a"] = core.Str("b")
        assert sorted(str(k) for k in m) == ["a", "k"]
        assert str(m["k"]) == "v"
        assert "k" in m and m.has_key("a") and m.count("zz") == 0
        assert len(m.items()) == 2
        with pytest.raises(IndexError, match="key not found"):
            m["missing"]
        with pytest.raises(IndexError, match="key not found"):
            del m["missing"]
        assert m.erase("k") == 1
        assert m.find("nope") == m.end()

    def test_int_map_from_dict(self):
        m = qmfx.IntDoubleArrMap({1: [0.5, 1.0]})
        assert m[1] == (0.5, 1.0)
        assert m.asdict() == {1: (0.5, 1.0)}
        assert [k for k in m] == [1]


@pytest.mark.parametrize("name, count", [
    ("SwigPyIterator", 18), ("IntArr", 35), ("SizeTArr", 34), ("StrStrMap", 32), ("FileSettings", 15),
    ("Case", 19), ("File", 19), ("Block", 5), ("Database", 9), ("ElementTypeArr", 34), ("QMFxComponent", 6),
])
def test_entries_of_a_class(name, count):
    entries = [n for n in dir(_qmfx) if callable(getattr(_qmfx, n)) and
               (n.startswith(name + "_") or n in ("new_" + name, "delete_" + name))]
    assert len(entries) == count


def test_method_table_order():
    entries = [n for n, v in vars(_qmfx).items() if callable(v)]
    assert entries[:2] == ["SWIG_PyInstanceMethod_New", "SwigPyIterator_value"]
    assert entries.index("StrStrMap_iterator") < entries.index("IntArr_iterator") < entries.index("StrImageMap_iterator")
    order = ["new_FileSettings", "FileSettings_swigregister", "new_Case", "new_File", "delete_File", "File_open",
             "File_swigregister", "delete_Block", "new_Database", "ElementTypeArr_iterator",
             "QMFxComponent_isInitialized", "delete_QMFxComponent", "QMFxComponent_swigregister"]
    assert [entries.index(n) for n in order] == sorted(entries.index(n) for n in order)
    assert entries[-1] == "QMFxComponent_swigregister"


def test_every_function_of_both_modules_runs_inside_the_guard():
    # (an entry added outside the method tables, or taking keywords, would escape it)
    for module in (_qmfx, core._core):
        functions = {n: v for n, v in vars(module).items() if type(v).__name__ == "builtin_function_or_method"}
        unguarded = [n for n, f in functions.items() if '"qmfxpy.guarded_entry"' not in repr(f.__self__)]
        assert len(functions) > 100 and not unguarded, (module.__name__, unguarded)


def test_native_exceptions_of_the_core_module_become_python_errors():
    # The pixel count overflows: the vector refuses it before allocating. (In a new
    # interpreter: an exception that escapes aborts it.)
    rc, out, err = run_python("""
        from zek import core
        try:
            core.Image().fill(2 ** 32 - 1, 2 ** 32 - 1, 0, 0, 0)
        except RuntimeError as e:
            print(e)
    """)
    assert (rc, out) == (0, "cannot create std::vector larger than max_size()\n"), err
