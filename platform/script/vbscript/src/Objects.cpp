// Objects seen from the script: calls through IDispatch, class instances and their members,
// assignments to variables, elements and properties; the engine's public face.
#include <cstring>

#include "Runtime.h"

namespace qebo::vbscript {

namespace {
bool isPut(WORD flags) { return flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF); }
}  // namespace

Var Engine::Impl::invokeDispatch(IDispatch* d, DISPID id, WORD flags, std::vector<Var>& args,
                                 std::vector<Var*>* refs) {
  if (!d) raise(kErrObjectNotSet);
  // Arguments go in reverse order; variables go by reference so that out-parameters reach them.
  std::vector<VARIANT> raw(args.size());
  for (size_t k = 0; k < args.size(); ++k) {
    VARIANT& slot = raw[args.size() - 1 - k];
    Var* r = refs && k < refs->size() ? (*refs)[k] : nullptr;
    if (r && !isPut(flags)) {
      VariantInit(&slot);
      slot.vt = VT_BYREF | VT_VARIANT;
      slot.pvarVal = &r->v;
    } else if (r) {
      slot = r->v;
    } else {
      slot = args[k].v;
    }
  }
  DISPID putId = DISPID_PROPERTYPUT;
  DISPPARAMS params{raw.data(), isPut(flags) ? &putId : nullptr, static_cast<UINT>(raw.size()),
                    isPut(flags) ? 1u : 0u};
  Var result;
  EXCEPINFO ex;
  std::memset(&ex, 0, sizeof ex);
  UINT argErr = 0;
  HRESULT hr =
      d->Invoke(id, IID_NULL, lcid, flags, &params, isPut(flags) ? nullptr : &result.v, &ex, &argErr);
  if (hr == DISP_E_MEMBERNOTFOUND && flags == DISPATCH_PROPERTYPUTREF) {
    // Set on a property that only has a put: objects take their references there too.
    std::memset(&ex, 0, sizeof ex);
    hr = d->Invoke(id, IID_NULL, lcid, DISPATCH_PROPERTYPUT, &params, nullptr, &ex, &argErr);
  }
  if (SUCCEEDED(hr)) return result;
  if (hr == DISP_E_BADPARAMCOUNT && !args.empty() && !isPut(flags) && id != DISPID_VALUE) {
    // A property without parameters, then the default member of its value with the arguments.
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    Var inner;
    if (SUCCEEDED(d->Invoke(id, IID_NULL, lcid, flags, &none, &inner.v, nullptr, nullptr)) &&
        inner.vt() == VT_DISPATCH)
      return indexValue(inner, args);
  }
  tick();  // a stopped run stays stopped whatever the object answered
  if (hr == DISP_E_EXCEPTION) {
    if (ex.pfnDeferredFillIn) ex.pfnDeferredFillIn(&ex);
    HRESULT code = ex.scode ? ex.scode : (ex.wCode ? static_cast<HRESULT>(0x800A0000 | ex.wCode) : E_FAIL);
    VbError e{ErrorNumberOf(code), {}, {}, code};
    if (ex.bstrDescription) e.description.assign(ex.bstrDescription, SysStringLen(ex.bstrDescription));
    if (ex.bstrSource) e.source.assign(ex.bstrSource, SysStringLen(ex.bstrSource));
    if (e.description.empty()) e.description = errorText(e.number);
    SysFreeString(ex.bstrDescription);
    SysFreeString(ex.bstrSource);
    SysFreeString(ex.bstrHelpFile);
    throw e;
  }
  raiseHr(hr);
}

Var Engine::Impl::invokeObject(const Var& obj0, const std::u16string& name, WORD flags,
                               std::vector<Var>& args, std::vector<Var*>* refs) {
  const Var* objp = &obj0;
  Var deref;
  if (obj0.vt() & VT_BYREF) {
    VariantCopyInd(&deref.v, &obj0.v);
    objp = &deref;
  }
  const Var& obj = *objp;
  if (obj.vt() != VT_DISPATCH) raise(kErrObjectRequired);
  if (!obj.v.pdispVal) raise(kErrObjectNotSet);
  const std::u16string lname = lower(name);
  NativeObject* n = asNative(obj.v.pdispVal);
  if (auto* inst = dynamic_cast<Instance*>(n)) {
    std::vector<Var*> none(args.size(), nullptr);
    std::vector<Var*>& r = refs ? *refs : none;
    const bool inside = !frames.empty() && frames.back()->me == inst;
    return callMember(*inst, lname, flags, args, r, inside);
  }
  if (n) {
    int idx = n->memberIndex(lname);
    if (idx < 0) raise(kErrNoMember);
    if (refs)
      for (size_t k = 0; k < args.size() && k < refs->size(); ++k)
        if ((*refs)[k]) args[k] = *(*refs)[k];
    if (!args.empty() && !isPut(flags)) {
      // m.SubMatches(0): a property without parameters, then the default member of its value.
      std::vector<Var> none;
      if (n->takesNoArgs(idx)) {
        Var v = n->call(idx, flags, none);
        return indexValue(v, args);
      }
    }
    return n->call(idx, flags, args);
  }
  std::u16string nm = name;
  LPOLESTR names[] = {nm.data()};
  DISPID id;
  HRESULT hr = obj.v.pdispVal->GetIDsOfNames(IID_NULL, names, 1, lcid, &id);
  if (FAILED(hr)) raise(kErrNoMember);
  return invokeDispatch(obj.v.pdispVal, id, flags, args, refs);
}

Var Engine::Impl::newInstance(const std::u16string& lname) {
  if (lname == u"regexp") return newRegExp();
  auto c = classes.find(lname);
  if (c == classes.end()) raise(506);
  ClassDef& cls = *c->second;
  auto* inst = new Instance(*this, cls);
  Var r = Var::adopt(inst);
  for (size_t k = 0; k < cls.fields.size(); ++k) {
    const ClassField& fd = cls.fields[k];
    if (!fd.isArray) continue;
    if (fd.dims.empty()) {
      inst->fields[k].v.vt = VT_ARRAY | VT_VARIANT;
      inst->fields[k].v.parray = nullptr;
    } else {
      Frame frame;
      frame.me = inst;
      frames.push_back(&frame);
      struct Pop {
        std::vector<Frame*>& f;
        ~Pop() { f.pop_back(); }
      } pop{frames};
      inst->fields[k] = makeDimArray(fd.dims);
      inst->fields[k].v.parray->fFeatures |= FADF_FIXEDSIZE;
    }
  }
  if (cls.init) {
    std::vector<Var> none;
    std::vector<Var*> refs;
    callProc(*cls.init, inst, none, refs);
  }
  return r;
}

Var Engine::Impl::callMember(Instance& inst, const std::u16string& lname0, WORD flags, std::vector<Var>& vals,
                             std::vector<Var*>& refs, bool fromInside) {
  if (!*inst.alive) raise(kErrObjectNotSet);
  const std::u16string& lname = lname0.empty() ? inst.cls.defaultMember : lname0;
  auto f = inst.cls.fieldIndex.find(lname);
  if (f != inst.cls.fieldIndex.end()) {
    if (!fromInside && !inst.cls.fields[f->second].isPublic) raise(kErrNoMember);
    Var& field = inst.fields[f->second];
    for (size_t k = 0; k < vals.size() && k < refs.size(); ++k)
      if (refs[k]) vals[k] = *refs[k];
    if (isPut(flags)) {
      Var value = std::move(vals.back());
      vals.pop_back();
      if (vals.empty()) {
        field = (flags & DISPATCH_PROPERTYPUTREF) ? std::move(value) : valueOf(value);
        return {};
      }
      if (field.vt() & VT_ARRAY) {
        *elementRef(field, vals) = valueOf(value);
        return {};
      }
      raise(kErrTypeMismatch);
    }
    if (vals.empty()) return field;
    return indexValue(field, vals);
  }
  auto m = inst.cls.members.find(lname);
  if (m == inst.cls.members.end() || (!fromInside && !m->second.isPublic)) raise(kErrNoMember);
  const ClassMember& mem = m->second;
  Proc* p = nullptr;
  if (flags & DISPATCH_PROPERTYPUTREF)
    p = mem.set ? mem.set : nullptr;
  else if (flags & DISPATCH_PROPERTYPUT)
    p = mem.let ? mem.let : nullptr;
  else
    p = mem.get ? mem.get : mem.method;
  if (!p) {
    if (isPut(flags)) raise(kErrArgCount);
    raise(kErrNoMember);
  }
  if (refs.size() < vals.size()) refs.resize(vals.size(), nullptr);
  return callProc(*p, &inst, vals, refs);
}

void Engine::Impl::assign(const Expr& target, Var value, bool isSet) {
  if (isSet) {
    if (value.vt() != VT_DISPATCH && value.vt() != VT_UNKNOWN) raise(kErrObjectRequired);
  } else if (value.vt() == VT_DISPATCH) {
    value = valueOf(value);
  } else if (value.vt() & VT_BYREF) {
    value = valueOf(value);
  }
  if ((value.vt() & VT_ARRAY) && value.v.parray) value.v.parray->fFeatures &= ~FADF_FIXEDSIZE;
  const WORD put = isSet ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT;
  Frame* f = frames.back();
  auto store = [&](Var& dst) {
    SAFEARRAY* held = arrayOf(dst);
    if (held && held->cLocks) raise(kErrFixedArray);  // an element of it is out by reference
    dst = std::move(value);
  };
  switch (target.kind) {
    case EK::Ident:
      switch (target.bind) {
        case Bind::Local:
          store(*f->slots[target.slot]);
          return;
        case Bind::Field:
          store(f->me->fields[target.slot]);
          return;
        case Bind::Member: {
          std::vector<Var> vals;
          vals.push_back(std::move(value));
          std::vector<Var*> refs(1, nullptr);
          callMember(*f->me, target.lname, put, vals, refs, true);
          return;
        }
        case Bind::Builtin:
          raise(kErrIllegalAssign);
        case Bind::Dynamic:
          break;
      }
      {
        Var* slot = lookupStorage(target, false);
        if (slot) {
          if (!f->proc || !f->proc->slots.count(target.lname)) {
            auto g = gindex.find(target.lname);
            if (g != gindex.end() && slot == &gvals[g->second] && gconst[g->second]) raise(kErrIllegalAssign);
          }
          store(*slot);
          return;
        }
        if (f->me && f->me->cls.members.count(target.lname)) {
          std::vector<Var> vals;
          vals.push_back(std::move(value));
          std::vector<Var*> refs(1, nullptr);
          callMember(*f->me, target.lname, put, vals, refs, true);
          return;
        }
        if (!procs.count(target.lname)) {
          for (auto& it : items) {
            if (!it.globalMembers || !it.disp || lower(it.name) == target.lname) continue;
            std::u16string name = target.name;
            LPOLESTR names[] = {name.data()};
            DISPID id;
            if (SUCCEEDED(it.disp->GetIDsOfNames(IID_NULL, names, 1, lcid, &id))) {
              std::vector<Var> vals;
              vals.push_back(std::move(value));
              invokeDispatch(it.disp, id, put, vals, nullptr);
              return;
            }
          }
          if (builtinIndex(target.lname) >= 0) raise(kErrIllegalAssign);
        }
        store(*lookupStorage(target, true));
        return;
      }
    case EK::Member: {
      Var obj = eval(*target.a);
      std::vector<Var> vals;
      vals.push_back(std::move(value));
      invokeObject(obj, target.name, put, vals, nullptr);
      return;
    }
    case EK::Call: {
      const Expr& callee = *target.a;
      std::vector<Var> vals;
      std::vector<Var*> refs;
      evalArgs(target, vals, refs, false);
      if (callee.kind == EK::Member) {
        Var obj = eval(*callee.a);
        vals.push_back(std::move(value));
        invokeObject(obj, callee.name, put, vals, nullptr);
        return;
      }
      if (callee.kind == EK::Ident && callee.bind == Bind::Member) {
        vals.push_back(std::move(value));
        refs.assign(vals.size(), nullptr);
        callMember(*f->me, callee.lname, put, vals, refs, true);
        return;
      }
      Var* base = nullptr;
      Var temp;
      if (callee.kind == EK::Ident) {
        base = lookupStorage(callee, false);
        if (!base) {
          if (f->me && f->me->cls.members.count(callee.lname)) {
            vals.push_back(std::move(value));
            refs.assign(vals.size(), nullptr);
            callMember(*f->me, callee.lname, put, vals, refs, true);
            return;
          }
          if (explicitVars()) raise(kErrUndefined);
          raise(kErrTypeMismatch);
        }
      } else {
        temp = eval(callee);
        base = &temp;
      }
      if (base->vt() & VT_ARRAY) {
        *elementRef(*base, vals) = std::move(value);
        return;
      }
      if (base->vt() == VT_DISPATCH) {
        vals.push_back(std::move(value));
        invokeDispatch(base->v.pdispVal, DISPID_VALUE, put, vals, nullptr);
        return;
      }
      raise(kErrTypeMismatch);
    }
    default:
      raise(kErrIllegalAssign);
  }
}

// ---- the engine's public face -------------------------------------------------------------------

Engine::Engine() : impl_(std::make_unique<Impl>()) {}
Engine::~Engine() = default;

void Engine::AddObject(std::u16string_view name, IDispatch* object, bool globalMembers, bool visible) {
  if (object) object->AddRef();
  impl_->items.push_back({std::u16string(name), object, globalMembers, visible});
}

HRESULT Engine::AddCode(std::u16string_view code, ScriptError* error) {
  return impl_->addCode(code, false, nullptr, error);
}

HRESULT Engine::ExecuteStatement(std::u16string_view code, ScriptError* error) {
  return impl_->addCode(code, false, nullptr, error);
}

HRESULT Engine::Eval(std::u16string_view expression, VARIANT* result, ScriptError* error) {
  return impl_->addCode(expression, true, result, error);
}

HRESULT Engine::Run(std::u16string_view name, const VARIANT* args, size_t count, VARIANT* result,
                    ScriptError* error) {
  return impl_->run(name, args, count, result, error);
}

void Engine::Reset() { impl_->reset(); }

void Engine::SetTimeout(unsigned long ms) { impl_->timeoutMs = ms; }

void Engine::Interrupt(HRESULT code, std::u16string_view description) {
  {
    std::lock_guard<std::mutex> guard(impl_->interruptLock);
    impl_->interruptCode = code;
    impl_->interruptText = description;
  }
  impl_->interrupted = true;
}

void Engine::SetErrorHandler(std::function<void(const ScriptError&)> handler) {
  impl_->errorHandler = std::move(handler);
}

void Engine::SetCreatePolicy(CreatePolicy policy) { impl_->createPolicy = std::move(policy); }

void Engine::SetLocale(LCID lcid) { impl_->lcid = lcid; }

void Engine::SetMessageHandler(std::function<long(std::u16string_view, long, std::u16string_view)> handler) {
  impl_->messageHandler = std::move(handler);
}

}  // namespace qebo::vbscript
