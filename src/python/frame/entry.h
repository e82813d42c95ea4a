// How an entry point is written. A module function or Sheet method is a plain
// C++ function whose parameter types pick the argument converters and whose
// docstring's first line gives the parameter names:
//
//   PyOwned index_to_col(uint32_t index) { ... }
//   constinit const FunctionDef index_to_col_function = module_function<index_to_col,
//       "index_to_col(index)\n--\n\nConvert a zero-based column index back to uppercase letters.">();
//
//   PyOwned get(SheetState& sheet, std::string_view cell_id) { ... }
//   constinit const FunctionDef get_method = sheet_method<get, Access::Shared,
//       "get($self, cell_id)\n--\n\nGet the computed value of a cell as a string, or None if empty.">();
//
// The generated vectorcall trampoline matches the arguments, takes the access
// to the sheet, converts every argument in order (prefixing TypeErrors with
// "argument '{name}': "), calls the function and translates any C++ exception.
// The body reports a Python exception by setting it and throwing
// PythonErrorSet (`raise` does both) and returns an owned result.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "python/frame/access_counter.h"
#include "python/frame/arg_matching.h"
#include "python/frame/converters.h"
#include "python/frame/exception_translation.h"
#include "python/frame/interrupt.h"
#include "python/frame/owned.h"
#include "python/frame/sheet_object.h"
#include "python/frame/signature.h"
#include "python/frame/thread_readiness.h"

namespace quilm::py {

// One entry of a method table; constant-initialised in the file that defines
// the entry point, turned into a PyMethodDef when the module is assembled.
struct FunctionDef {
  const char* name;
  PyCFunctionFastWithKeywords call;
  const char* doc;

  PyMethodDef method_def() const {
    return {name, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(call)), METH_FASTCALL | METH_KEYWORDS,
            doc};
  }
};

// Runs an entry point body, returning its result or NULL with a Python
// exception set; no C++ exception escapes. An interrupt that Python code
// raised during the call (interrupt.h) is raised once the body has finished,
// in place of its result or error. A thread whose per-thread library data
// cannot be allocated raises MemoryError before anything runs
// (thread_readiness.h).
template <class Body>
PyObject* guarded(Body&& body) noexcept {
  if (!thread_ready()) return PyErr_NoMemory();
  InterruptScope interrupts;
  try {
    PyOwned result = body();
    if (interrupts.raise_kept()) return nullptr;
    if (!result && !PyErr_Occurred()) throw std::logic_error("entry point returned no result and set no error");
    return result.release();
  } catch (...) {
    translate_current_exception();
    interrupts.raise_kept();
    return nullptr;
  }
}

// Holds one access to a sheet for a scope, or raises RuntimeError.
class AccessGuard {
 public:
  AccessGuard(AccessCounter& counter, Access access) : counter_(counter), access_(access) {
    if (!counter.try_acquire(access)) {
      raise(PyExc_RuntimeError, access == Access::Shared ? "Already mutably borrowed" : "Already borrowed");
    }
  }
  ~AccessGuard() { counter_.release(access_); }
  AccessGuard(const AccessGuard&) = delete;
  AccessGuard& operator=(const AccessGuard&) = delete;

 private:
  AccessCounter& counter_;
  Access access_;
};

// Re-raises a pending TypeError as "argument '{name}': {message}", chained to
// the original; any other pending exception is left as it is.
void prefix_type_error(std::string_view param_name);

namespace entry_detail {

template <class F>
struct FunctionTraits;
template <class R, class... A>
struct FunctionTraits<R (*)(A...)> {
  using Args = std::tuple<std::remove_cvref_t<A>...>;
};
template <class R, class... A>
struct FunctionTraits<R (*)(A...) noexcept> : FunctionTraits<R (*)(A...)> {};

template <class Tuple>
struct DropFirst;
template <class H, class... T>
struct DropFirst<std::tuple<H, T...>> {
  using First = H;
  using Rest = std::tuple<T...>;
};

template <class T>
T convert_arg(PyObject* slot, std::string_view name) {
  try {
    return ArgConverter<T>::convert(slot ? slot : Py_None);
  } catch (const PythonErrorSet&) {
    prefix_type_error(name);
    throw;
  }
}

// Converts the matched slots in parameter order, then calls Impl(lead..., args...).
template <auto Impl, class Sig, class Args, class... Lead, std::size_t... I>
PyOwned convert_and_call(PyObject** slots, std::index_sequence<I...>, Lead&... lead) {
  // Braced initialisation converts strictly left to right.
  Args values{convert_arg<std::tuple_element_t<I, Args>>(slots[I], Sig::params[I].name)...};
  return Impl(lead..., std::move(std::get<I>(values))...);
}

template <auto Impl, FixedString Doc>
PyObject* function_trampoline(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  using Sig = Signature<Doc>;
  using Args = typename FunctionTraits<decltype(Impl)>::Args;
  return guarded([&] {
    PyObject* slots[Sig::arity + 1];
    match_arguments({{}, Sig::name}, Sig::params, args, nargs, kwnames, slots);
    return convert_and_call<Impl, Sig, Args>(slots, std::make_index_sequence<Sig::arity>{});
  });
}

template <auto Impl, Access Mode, FixedString Doc>
PyObject* method_trampoline(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) {
  using Sig = Signature<Doc>;
  using Args = typename DropFirst<typename FunctionTraits<decltype(Impl)>::Args>::Rest;
  return guarded([&] {
    PyObject* slots[Sig::arity + 1];
    match_arguments({"Sheet", Sig::name}, Sig::params, args, nargs, kwnames, slots);
    SheetState& state = sheet_state(self);
    AccessGuard access(state.access, Mode);
    return convert_and_call<Impl, Sig, Args>(slots, std::make_index_sequence<Sig::arity>{}, state);
  });
}

}  // namespace entry_detail

// A module function: Impl takes the converted arguments, one per documented
// parameter, and returns an owned result.
template <auto Impl, FixedString Doc>
consteval FunctionDef module_function() {
  using Sig = Signature<Doc>;
  static_assert(!Sig::is_method, "a module function's signature has no $self");
  static_assert(std::tuple_size_v<typename entry_detail::FunctionTraits<decltype(Impl)>::Args> == Sig::arity,
                "the function's parameters must match the documented signature");
  return {Sig::c_name.data(), &entry_detail::function_trampoline<Impl, Doc>, Doc.data};
}

// A Sheet method: Impl takes the sheet's state, then the converted arguments.
template <auto Impl, Access Mode, FixedString Doc>
consteval FunctionDef sheet_method() {
  using Sig = Signature<Doc>;
  static_assert(Sig::is_method, "a method's signature starts with $self");
  using Args = typename entry_detail::FunctionTraits<decltype(Impl)>::Args;
  static_assert(std::tuple_size_v<Args> == Sig::arity + 1 &&
                    std::is_same_v<typename entry_detail::DropFirst<Args>::First, SheetState>,
                "the method's parameters must be the sheet state and then the documented ones");
  return {Sig::c_name.data(), &entry_detail::method_trampoline<Impl, Mode, Doc>, Doc.data};
}

}  // namespace quilm::py
