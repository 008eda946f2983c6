"""SetItemGroup and SetBlock entries: items and groups, who keeps a group alive,
the count form of addItems, argument errors and a round trip through a file."""

import gc

import pytest

from zek import core, qmfx, _qmfx
from blockfile import NS, document, numbers, write_blocks
from conftest import results_under_throwing_action

INTS = "std::vector< int,std::allocator< int > > const &"
NO_ITEM_GROUP = (
    "Wrong number or type of arguments for overloaded function 'SetBlock_itemGroup'.\n"
    "  Possible C/C++ prototypes are:\n"
    "    zek::qmfx::SetBlock::itemGroup(size_t)\n"
    "    zek::qmfx::SetBlock::itemGroup(size_t) const\n")


def items(group):
    return [group.itemIdOrIndex(i) for i in range(group.itemCount())]


@pytest.mark.parametrize("name, count", [("SetItemGroup", 13), ("SetBlock", 15)])
def test_entries_of_the_class(name, count):
    entries = [n for n in dir(_qmfx) if callable(getattr(_qmfx, n)) and
               (n.startswith(name + "_") or n in ("new_" + name, "delete_" + name))]
    assert len(entries) == count


def test_new_set_block():
    s = qmfx.SetBlock(5, False)
    assert (s.setId(), s.itemType(), s.itemGroupCount(), s.totalItemCount(), str(s.setName())) == \
        (-1, _qmfx.SetBlock_ELEMENT, 0, 2147483647, "")
    s.setItemType(_qmfx.SetBlock_UNKNOWN_ITEM_TYPE)
    s.setItemType(7)
    assert s.itemType() == 0
    s.setSetId(9)
    assert s.setId() == 9
    assert (_qmfx.Block_blockId(s), _qmfx.Block_blockType(s)) == (5, _qmfx.Block_SET)


@pytest.mark.parametrize("name", ["Teilmenge \u00e4", b"plain", core.Str("proxy")])
def test_set_name(name):
    s = qmfx.SetBlock(5, False)
    s.setSetName(name)
    got = s.setName()
    assert isinstance(got, core.Str) and got.thisown
    assert str(got) == (name.decode() if isinstance(name, bytes) else str(name))


def test_items_one_by_one_make_one_group_per_block():
    s = qmfx.SetBlock(5, False)
    s.addItem(7, 3)
    s.addItem(8, 3)
    assert (s.itemGroupCount(), s.totalItemCount()) == (1, 2)
    g = s.itemGroup(0)
    assert (g.blockId(), g.blockType(), items(g)) == (3, _qmfx.Block_ELEMENTS, [7, 8])
    s.addItem(9, 4)
    assert (s.itemGroupCount(), s.totalItemCount(), items(s.itemGroup(1))) == (2, 3, [9])


def test_item_groups(capfd):
    g = qmfx.SetItemGroup()
    assert (g.blockId(), g.blockType(), g.itemCount()) == (-1, _qmfx.Block_ILLEGAL, 0)
    assert g.itemIdOrIndex(0) == 0  # past the items: reported
    g.setItems([])
    assert g.itemCount() == 0
    out = capfd.readouterr().out
    assert "iIndex < static_cast<size_t>(m_iNumItems)" in out and "iNumItems > 0" in out
    g.setBlockType(_qmfx.Block_SET)
    assert g.blockType() == _qmfx.Block_SET
    g.setBlockType(42)  # logged, stored as not set
    assert g.blockType() == _qmfx.Block_ILLEGAL
    g.setBlockId(12)
    g.setItems((4, 5, 6))
    assert (g.blockId(), g.itemIdOrIndex(2)) == (12, 6)
    g.addItems([7])
    g.addItems(qmfx.IntArr([8, 9]))
    g.addItem(10)
    assert items(g) == [4, 5, 6, 7, 8, 9, 10]
    g.setItems([1])
    assert items(g) == [1]
    record = g.internal_qmfxSetBlockItems()
    assert "QMFxSetBlockItems" in repr(record) and not record.own()
    with pytest.raises(TypeError):
        g.setBlockId(record)


def test_a_group_kept_by_its_block_after_its_proxy_is_gone():
    s = qmfx.SetBlock(5, True)
    g = qmfx.SetItemGroup()
    g.setBlockId(2)
    g.setBlockType(_qmfx.Block_ELEMENTS)
    g.setItems([1, 2, 3])
    s.addItemGroup(g)
    g.addItem(4)  # seen by the block
    _qmfx.delete_SetItemGroup(g)
    with pytest.raises(ValueError) as e:
        g.itemCount()
    assert str(e.value) == "invalid null reference in method 'SetItemGroup_itemCount', argument 1 of type " \
                           "'zek::qmfx::SetItemGroup const *'"
    with pytest.raises(ValueError):
        _qmfx.delete_SetItemGroup(g)  # a second delete frees nothing
    del g
    gc.collect()
    assert (s.itemGroupCount(), s.totalItemCount(), items(s.itemGroup(0))) == (1, 4, [1, 2, 3, 4])


def test_a_group_proxy_kept_after_its_block():
    s = qmfx.SetBlock(5, False)
    s.addItem(7, 3)
    g = s.itemGroup(0)
    again = s.itemGroup(0)
    assert g.thisown and again.thisown  # each holds a reference of its own
    del again
    del s
    gc.collect()
    g.addItem(8)
    assert (g.blockId(), items(g)) == (3, [7, 8])


def test_one_group_in_two_blocks():
    g = qmfx.SetItemGroup()
    g.setItems([1, 2])
    first, second = qmfx.SetBlock(1, False), qmfx.SetBlock(2, False)
    first.addItemGroup(g)
    second.addItemGroup(g)
    second.addItemGroup(g)
    del first, g
    gc.collect()
    assert second.itemGroupCount() == 2 and second.totalItemCount() == 4
    kept = second.itemGroup(1)
    del second
    gc.collect()
    assert items(kept) == [1, 2]


def test_a_null_group_is_refused(capfd):
    s = qmfx.SetBlock(5, False)
    s.addItemGroup(None)
    assert s.itemGroupCount() == 0
    assert "itemGroup" in capfd.readouterr().out


def test_group_index_past_the_groups(capfd):
    s = qmfx.SetBlock(5, False)
    assert s.itemGroup(0) is None
    assert "Item group index out of bounds" in capfd.readouterr().out
    for bad in (-1, 1.0, "0"):
        with pytest.raises(NotImplementedError) as e:
            s.itemGroup(bad)
        assert str(e.value) == NO_ITEM_GROUP
    with pytest.raises(NotImplementedError):
        _qmfx.SetBlock_itemGroup(qmfx.SetItemGroup(), 0)


def test_count_form_of_add_items_reads_no_values():
    s = qmfx.SetBlock(5, False)
    assert s.addItems(0, 6) is None  # makes the group, adds nothing
    assert (s.itemGroupCount(), s.itemGroup(0).blockId(), s.totalItemCount()) == (1, 6, 0)
    for count in (1, 3, 2 ** 64 - 1):
        with pytest.raises(ValueError) as e:
            s.addItems(count, 6)
        assert str(e.value) == ("in method 'SetBlock_addItems', argument 3 of type 'size_t': this form passes no "
                                "items, so the count must be 0, not %d" % count)
    assert s.totalItemCount() == 0
    with pytest.raises(OverflowError) as e:
        s.addItems(-1, 6)
    assert str(e.value) == "in method 'SetBlock_addItems', argument 3 of type 'size_t'"
    with pytest.raises(TypeError) as e:
        s.addItems(0, "6")
    assert str(e.value) == "in method 'SetBlock_addItems', argument 4 of type 'int'"


@pytest.mark.parametrize("entry, args, error, text", [
    ("new_SetBlock", (1, 0), TypeError, "in method 'new_SetBlock', argument 2 of type 'bool'"),
    ("new_SetBlock", ("1", False), TypeError, "in method 'new_SetBlock', argument 1 of type 'int'"),
    ("SetBlock_setSetId", (None, 1), ValueError,
     "invalid null reference in method 'SetBlock_setSetId', argument 1 of type 'zek::qmfx::SetBlock *'"),
    ("SetBlock_setId", ("block",), TypeError,
     "in method 'SetBlock_setId', argument 1 of type 'zek::qmfx::SetBlock const *'"),
    ("SetBlock_setItemType", ("set", 1.5), TypeError,
     "in method 'SetBlock_setItemType', argument 2 of type 'zek::qmfx::SetBlock::ItemType'"),
    ("SetBlock_setSetName", ("set", 3), TypeError,
     "in method 'SetBlock_setSetName', argument 2 of type 'zek::Str const &'"),
    ("SetBlock_addItem", ("set", 1, 2 ** 31), OverflowError, "in method 'SetBlock_addItem', argument 3 of type 'int'"),
    ("SetBlock_addItemGroup", ("set", "block"), TypeError,
     "in method 'SetBlock_addItemGroup', argument 2 of type 'zek::qmfx::SetItemGroup *'"),
    ("SetItemGroup_setItems", ("group", None), ValueError,
     "invalid null reference in method 'SetItemGroup_setItems', argument 2 of type '%s'" % INTS),
    ("SetItemGroup_addItems", ("group", None), ValueError,
     "invalid null reference in method 'SetItemGroup_addItems', argument 2 of type '%s'" % INTS),
    ("SetItemGroup_addItems", ("group", [1, "2"]), TypeError,
     "in method 'SetItemGroup_addItems', argument 2 of type '%s'" % INTS),
    ("SetItemGroup_setBlockType", ("group", "1"), TypeError,
     "in method 'SetItemGroup_setBlockType', argument 2 of type 'zek::qmfx::Block::BlockType'"),
    ("SetItemGroup_itemIdOrIndex", ("group", -1), OverflowError,
     "in method 'SetItemGroup_itemIdOrIndex', argument 2 of type 'size_t'"),
    ("SetItemGroup_blockId", ("set",), TypeError,
     "in method 'SetItemGroup_blockId', argument 1 of type 'zek::qmfx::SetItemGroup const *'"),
    ("SetItemGroup_internal_qmfxSetBlockItems", ("set",), TypeError,
     "in method 'SetItemGroup_internal_qmfxSetBlockItems', argument 1 of type 'zek::qmfx::SetItemGroup *'"),
])
def test_argument_errors(entry, args, error, text):
    objects = {"set": qmfx.SetBlock(1, False), "group": qmfx.SetItemGroup(), "block": qmfx.ResultBlock(1, 0, 0)}
    args = tuple(objects.get(a, a) if isinstance(a, str) else a for a in args)
    with pytest.raises(error) as e:
        getattr(_qmfx, entry)(*args)
    assert str(e.value) == text


def test_documentation_and_classes():
    assert _qmfx.SetBlock_itemGroup.__doc__ == (
        "\nitemGroup(size_t index) -> SetItemGroup\nSetBlock_itemGroup(SetBlock self, size_t index) -> SetItemGroup\n")
    assert _qmfx.SetBlock_addItems.__doc__ == "SetBlock_addItems(SetBlock self, size_t itemCount, int itemGroupId)"
    assert _qmfx.SetItemGroup_internal_qmfxSetBlockItems.__doc__ == \
        "SetItemGroup_internal_qmfxSetBlockItems(SetItemGroup self) -> QMFxSetBlockItems *"
    assert _qmfx.SetBlock_swigregister.__doc__ is None and _qmfx.SetItemGroup_swigregister.__doc__ is None
    assert issubclass(qmfx.SetBlock, qmfx.Block) and not issubclass(qmfx.SetItemGroup, qmfx.Block)
    entries = [n for n, v in vars(_qmfx).items() if callable(v)]
    order = ["ResultValuesBlock_swigregister", "new_SetItemGroup", "SetItemGroup_swigregister", "new_SetBlock",
             "SetBlock_addItems", "SetBlock_swigregister", "new_TransformationResultBlock"]
    assert [entries.index(n) for n in order] == sorted(entries.index(n) for n in order)


@pytest.mark.parametrize("binary", [True, False])
def test_round_trip_through_a_file(tmp_path, binary):
    s = qmfx.SetBlock(40, True)
    s.setSetId(7)
    s.setSetName("Kanten \u00e4")
    s.addItem(5, 2)
    s.addItem(6, 2)
    g = qmfx.SetItemGroup()
    g.setBlockId(3)
    g.setBlockType(_qmfx.Block_ELEMENTS)
    g.setItems(range(100, 110))
    s.addItemGroup(g)
    del g  # the block keeps it
    name = write_blocks(tmp_path / "set.qmfx", [s], binary)

    doc = document(name, "Set/Set0040.xml")
    assert (doc.get("SetID"), doc.get("Name"), doc.get("ItemsSpecifiedAsIDs"), doc.get("TotalNumItems")) == \
        ("7", "Kanten \u00e4", "true", "12")
    groups = [(e.get("BlockID"), e.get("BlockType"), numbers(name, e.find("q:File", NS).get("Filename"), "i"))
              for e in doc.iterfind("q:Items", NS)]
    assert groups == [("2", "Elements", [5, 6]), ("3", "Elements", list(range(100, 110)))]

    reread = qmfx.File()
    assert reread.open(name)
    block = reread.database(0).blockByIndex(_qmfx.Block_SET, 0)
    assert (_qmfx.Block_blockId(block), _qmfx.Block_blockType(block)) == (40, _qmfx.Block_SET)
    with pytest.raises(TypeError):
        _qmfx.SetBlock_itemGroupCount(block)  # a Block proxy: no downcast
    assert reread.close()


def test_throwing_assertions_become_runtime_errors():
    lines = results_under_throwing_action("""[
        lambda: s.itemGroup(0), lambda: g.itemIdOrIndex(0), lambda: s.addItemGroup(None),
        lambda: (s.itemGroupCount(), g.itemCount())]""", setup="s = qmfx.SetBlock(1, False); g = qmfx.SetItemGroup()")
    assert "Item group index out of bounds" in lines[0]
    assert "Assertion: iIndex < static_cast<size_t>(m_iNumItems)" in lines[1]
    assert "Assertion: itemGroup" in lines[2]
    assert lines[3] == (0, 0)
