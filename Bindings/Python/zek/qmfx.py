"""Python classes of the QMFx container API.

Each class calls the flat functions of the extension module ``zek._qmfx``
(``File_open``, ``new_File``, ``delete_File``, ...) and registers itself with it
through ``<Class>_swigregister``; the classes are built from the module's own
method table, so that every entry of a class is reachable as a method."""

from . import _qmfx

# Classes of the API and of the containers, in the module's order, with their bases.
_BASES = {
    "GeometryBlock": "Block", "GeometryInfoBlock": "Block", "NodeBlock": "Block",
    "ElementBlock": "Block", "ResultBlock": "Block", "ResultValuesBlock": "Block",
    "SetBlock": "Block", "StateInfoBlock": "Block", "TransformationResultBlock": "Block",
    "TransformationResultValuesBlock": "Block",
}
_CLASSES = [
    "SwigPyIterator",
    "StrStrMap", "IntArr", "UIntArr", "SizeTArr", "UCharArr", "ArrUIntArr", "DoubleArr",
    "FloatArr", "ArrDoubleArr", "BoolArr", "StrArr", "IntDoubleArrMap", "Vec2dArr", "Vec3dArr",
    "Vec2fArr", "Vec3fArr", "SymmetricTensorArr", "Mat4dArr", "Color3fArr", "Color4fArr",
    "VariantArr", "ImageArr", "StrImageMap",
    "FileSettings", "Case", "File", "Block", "Database", "GeometryBlock", "GeometryInfoBlock",
    "NodeBlock", "ElementBlock", "ElementTypeArr", "ResultBlock", "ResultValuesBlock",
    "SetItemGroup", "SetBlock", "StateInfoBlock", "TransformationResultBlock",
    "TransformationResultValuesBlock", "QMFxComponent",
]
_MAPS = {"StrStrMap", "IntDoubleArrMap", "StrImageMap"}


def _repr(self):
    try:
        inner = self.this.__repr__()
    except AttributeError:
        inner = ""
    return "<%s.%s; proxy of %s >" % (self.__class__.__module__, self.__class__.__name__, inner)


def _no_constructor(self, *args, **kwargs):
    raise AttributeError("No constructor defined")


def _is_member(name, doc):
    # Entries of the API carry their prototype; "<Class> self" marks a member.
    return doc is None or (name + " self") in doc


def _build(name, namespace):
    prefix = name + "_"
    ns = {"__repr__": _repr,
          "thisown": property(lambda x: x.this.own(), lambda x, v: x.this.own(v),
                              doc="The membership flag")}
    fields = {}
    for entry in dir(_qmfx):
        if not entry.startswith(prefix) or entry == prefix + "swigregister":
            continue
        member = entry[len(prefix):]
        value = getattr(_qmfx, entry)
        if isinstance(value, int):
            ns[member] = value
        elif name == "FileSettings" and member.endswith(("_get", "_set")):
            fields.setdefault(member[:-4], {})[member[-3:]] = value
        elif _is_member(name, value.__doc__):
            ns[member] = _qmfx.SWIG_PyInstanceMethod_New(value)
        else:
            ns[member] = staticmethod(value)
    for field, access in fields.items():
        ns[field] = property(access.get("get"), access.get("set"))

    create = getattr(_qmfx, "new_" + name, None)
    if create is not None:
        def __init__(self, *args, _create=create):
            self.this = _create(*args)
        ns["__init__"] = __init__
    else:
        ns["__init__"] = _no_constructor
    destroy = getattr(_qmfx, "delete_" + name, None)
    if destroy is not None:
        ns["__swig_destroy__"] = destroy
    if name == "SwigPyIterator":
        ns["__iter__"] = lambda self: self
    elif name in _MAPS:
        ns["__iter__"] = lambda self: self.key_iterator()
    elif name.endswith("Arr"):
        ns["__iter__"] = lambda self: self.iterator()

    base = namespace.get(_BASES.get(name), object)
    cls = type(name, (base,), ns)
    cls.__module__ = __name__
    getattr(_qmfx, prefix + "swigregister")(cls)
    return cls


for _name in _CLASSES:
    if hasattr(_qmfx, _name + "_swigregister"):
        globals()[_name] = _build(_name, globals())
del _name
