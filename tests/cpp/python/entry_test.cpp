// The entry-point frame: C++ exceptions become Python exceptions, and Sheet
// methods take their access before converting arguments and release it on
// every path.
#include <new>
#include <stdexcept>

#include "core/internal_error.h"
#include "embedded_python.h"
#include "python/sheet_methods/methods.h"

namespace quilm::py {
namespace {

// The message must reach Python unchanged as the InternalError text.
PyOwned throw_internal() { throw quilm::InternalError("invariant broken: spill map out of step"); }
PyOwned throw_runtime() { throw std::runtime_error("boom"); }
// A thrown value that is not a std::exception; only the resulting type is checked.
PyOwned throw_int() { throw 42; }
PyOwned throw_bad_alloc() { throw std::bad_alloc(); }
// An empty result with no Python error set is reported as InternalError.
PyOwned return_nothing() { return PyOwned(); }

constinit const FunctionDef kThrowInternal = module_function<throw_internal, "throw_internal()\n--\n\nProbe.">();
constinit const FunctionDef kThrowRuntime = module_function<throw_runtime, "throw_runtime()\n--\n\nProbe.">();
constinit const FunctionDef kThrowInt = module_function<throw_int, "throw_int()\n--\n\nProbe.">();
constinit const FunctionDef kThrowBadAlloc = module_function<throw_bad_alloc, "throw_bad_alloc()\n--\n\nProbe.">();
constinit const FunctionDef kReturnNothing = module_function<return_nothing, "return_nothing()\n--\n\nProbe.">();

// Runs a Python callback while the sheet's access is held, so the callback can re-enter other
// sheet methods and probe the counter.
PyOwned call_back(SheetState&, PyObject* callback) { return own(PyObject_CallNoArgs(callback)); }
// Its uint32 argument converts inside the frame, which lets the test observe whether access is
// already held during conversion.
PyOwned take_index(SheetState&, uint32_t index) { return own(PyLong_FromUnsignedLong(index)); }
PyOwned fail_inside(SheetState&) { throw quilm::InternalError("broken"); }

// The same function is bound twice, differing only in the access it takes.
constinit const FunctionDef kSharedCall =
    sheet_method<call_back, Access::Shared, "shared_call($self, callback)\n--\n\nProbe.">();
constinit const FunctionDef kExclusiveCall =
    sheet_method<call_back, Access::Exclusive, "exclusive_call($self, callback)\n--\n\nProbe.">();
constinit const FunctionDef kExclusiveIndex =
    sheet_method<take_index, Access::Exclusive, "exclusive_index($self, index)\n--\n\nProbe.">();
constinit const FunctionDef kFailInside =
    sheet_method<fail_inside, Access::Exclusive, "fail_inside($self)\n--\n\nProbe.">();

// Exposes the throwing probes, the InternalError class, a Sheet type and its method descriptors,
// then creates one sheet instance named sheet.
class Frame : public testing::EmbeddedPython {
 protected:
  void SetUp() override {
    EmbeddedPython::SetUp();
    expose("throw_internal", kThrowInternal);
    expose("throw_runtime", kThrowRuntime);
    expose("throw_int", kThrowInt);
    expose("throw_bad_alloc", kThrowBadAlloc);
    expose("return_nothing", kReturnNothing);
    set("InternalError", internal_error_class().get());
    sheet_type_ = create_sheet_type(nullptr);
    set("Sheet", sheet_type_.get());
    add_method("shared_call", kSharedCall);
    add_method("exclusive_call", kExclusiveCall);
    add_method("exclusive_index", kExclusiveIndex);
    add_method("fail_inside", kFailInside);
    run("sheet = Sheet()");
  }

  // Method descriptors called as descriptor(sheet, ...); the type itself is immutable.
  void add_method(const char* name, const FunctionDef& def) {
    // A deque never moves existing elements on push_back, so each descriptor's pointer to its
    // PyMethodDef stays valid.
    methods_.push_back(def.method_def());
    PyOwned descriptor = own(PyDescr_NewMethod(reinterpret_cast<PyTypeObject*>(sheet_type_.get()), &methods_.back()));
    set(name, descriptor.get());
  }

  // The type reference is dropped before the base TearDown clears the globals and collects cycles.
  void TearDown() override {
    sheet_type_ = PyOwned();
    EmbeddedPython::TearDown();
  }

  // Reads the access counter of the instance stored as sheet in the globals.
  bool sheet_is_free() { return sheet_state(get("sheet")).access.is_free(); }

 private:
  PyOwned sheet_type_;
  std::deque<PyMethodDef> methods_;
};

// InternalError derives from BaseException but not Exception, so "except Exception" cannot swallow
// it. runtime_error keeps its message, and bad_alloc becomes MemoryError.
TEST_F(Frame, CppExceptionsBecomePythonExceptions) {
  run(R"py(
assert issubclass(InternalError, BaseException) and not issubclass(InternalError, Exception)
expect_error(throw_internal, InternalError, message="invariant broken: spill map out of step")
expect_error(throw_runtime, InternalError, message="boom")
expect_error(throw_int, InternalError)
expect_error(throw_bad_alloc, MemoryError)
expect_error(return_nothing, InternalError)
try:
    throw_internal()
except Exception:
    raise AssertionError("except Exception must not catch an internal error")
except BaseException:
    pass
)py");
}

// Nested shared calls succeed. Inside an exclusive call, shared access fails with "Already mutably
// borrowed" and exclusive with "Already borrowed", and inside a shared call exclusive fails too. A
// second sheet has its own counter.
TEST_F(Frame, SharedAndExclusiveAccess) {
  run(R"py(
assert shared_call(sheet, lambda: shared_call(sheet, lambda: 7)) == 7
expect_error(lambda: exclusive_call(sheet, lambda: shared_call(sheet, int)), RuntimeError,
             message="Already mutably borrowed")
expect_error(lambda: exclusive_call(sheet, lambda: exclusive_call(sheet, int)), RuntimeError,
             message="Already borrowed")
expect_error(lambda: shared_call(sheet, lambda: exclusive_call(sheet, int)), RuntimeError,
             message="Already borrowed")
other = Sheet()
assert exclusive_call(sheet, lambda: exclusive_call(other, lambda: "free")) == "free"
assert exclusive_call(sheet, callback=lambda: 1) == 1
)py");
  // After every refused re-entry, the counter is back to free.
  EXPECT_TRUE(sheet_is_free());
}

// Reenters fails with "mutably borrowed", which shows the exclusive access is held while arguments
// convert. Conversion, matching, callback and C++ failures must each release it.
TEST_F(Frame, AccessIsTakenBeforeConversionAndReleasedOnEveryPath) {
  run(R"py(
class Reenters:
    def __index__(self):
        return shared_call(sheet, lambda: 1)
expect_error(lambda: exclusive_index(sheet, Reenters()), RuntimeError, message="Already mutably borrowed")
expect_error(lambda: exclusive_index(sheet, "x"), TypeError, prefix="argument 'index': ")
expect_error(lambda: exclusive_index(sheet, -1), OverflowError)
expect_error(lambda: exclusive_index(sheet), TypeError, message="Sheet.exclusive_index() missing 1 required argument: 'index'")
expect_error(lambda: exclusive_call(sheet, lambda: 1 / 0), ZeroDivisionError)
expect_error(lambda: fail_inside(sheet), InternalError, message="broken")
assert exclusive_index(sheet, 3) == 3
)py");
  EXPECT_TRUE(sheet_is_free());
}

// The sheet object is not tracked by the garbage collector, takes no weak references, cannot be
// subclassed and its constructor accepts no arguments.
TEST_F(Frame, SheetObjectShape) {
  run(R"py(
import gc, weakref
assert not gc.is_tracked(sheet)
expect_error(lambda: weakref.ref(sheet), TypeError)
expect_error(lambda: type("Derived", (Sheet,), {}), TypeError)
expect_error(lambda: Sheet(1), TypeError, message="Sheet() takes 0 positional arguments but 1 was given")
expect_error(lambda: Sheet(a=1), TypeError, message="Sheet() got an unexpected keyword argument 'a'")
)py");
}

}  // namespace
}  // namespace quilm::py
