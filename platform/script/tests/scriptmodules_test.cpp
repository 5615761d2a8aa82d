// The Script Control's modules and their procedures, in both languages: the global module, added
// modules with code of their own, what each sees of the other, and the collections by index and
// by name, through the interfaces and through IDispatch by name.
#include <com/latebound.h>

#include "scripttest.h"

using namespace scripttest;

namespace {

struct Proc {
  std::u16string name;
  LONG numArgs;
  bool hasReturnValue;
  bool operator==(const Proc&) const = default;
};

std::vector<Proc> ProceduresOf(IScriptProcedureCollection* list) {
  std::vector<Proc> out;
  LONG count = -1;
  EXPECT_EQ(list->get_Count(&count), S_OK);
  for (LONG k = 1; k <= count; ++k) {
    CComPtr<IScriptProcedure> p;
    EXPECT_EQ(list->get_Item(CComVariant(k), &p), S_OK);
    if (!p) break;
    CComBSTR name;
    LONG n = -1;
    VARIANT_BOOL ret = VARIANT_FALSE;
    p->get_Name(&name);
    p->get_NumArgs(&n);
    p->get_HasReturnValue(&ret);
    out.push_back({Str(name), n, ret == VARIANT_TRUE});
  }
  return out;
}

std::u16string NameOf(IScriptModule* m) {
  CComBSTR name;
  if (!m || FAILED(m->get_Name(&name))) return u"<none>";
  return Str(name);
}

struct Language {
  const char16_t* name;
  const char16_t* global;        // defines G() giving 5
  const char16_t* module;        // Twice(x), Note(a, b) writing host.Name, Seen() = G() + 1
  const char16_t* note;          // a statement calling Note
  std::vector<Proc> procedures;  // of the module
};

const Language kLanguages[] = {
    {u"VBScript",
     u"Function G()\n  G = 5\nEnd Function",
     u"Function Twice(x)\n  Twice = x * 2\nEnd Function\nSub Note(a, b)\n  host.Name = a & b\nEnd Sub\n"
     u"Function Seen()\n  Seen = G() + 1\nEnd Function",
     u"Note \"モ\", \"ジュール\"",
     {{u"Twice", 1, true}, {u"Note", 2, false}, {u"Seen", 0, true}}},
    {u"JScript",
     u"function G() { return 5; }",
     u"function Twice(x) { return x * 2; }\nfunction Note(a, b) { host.Name = a + b; }\n"
     u"function Seen() { return G() + 1; }",
     u"Note(\"モ\", \"ジュール\")",
     {{u"Twice", 1, true}, {u"Note", 2, true}, {u"Seen", 0, true}}},
};

TEST(ScriptModules, GlobalAndAddedModules) {
  for (const Language& lang : kLanguages) {
    SCOPED_TRACE(Str(CComBSTR(lang.name)).size());
    CComPtr<IScriptControl> sc = NewControl(lang.name);
    CComPtr<ITestHost> host = TestHost::Make();
    ASSERT_EQ(sc->AddObject(CComBSTR(u"host"), host, VARIANT_FALSE), S_OK);
    ASSERT_EQ(sc->AddCode(CComBSTR(lang.global)), S_OK);

    CComPtr<IScriptModuleCollection> modules;
    ASSERT_EQ(sc->get_Modules(&modules), S_OK);
    LONG count = 0;
    ASSERT_EQ(modules->get_Count(&count), S_OK);
    EXPECT_EQ(count, 1);
    CComPtr<IScriptModule> global, byName;
    ASSERT_EQ(modules->get_Item(CComVariant(1L), &global), S_OK);
    EXPECT_EQ(NameOf(global), u"Global");
    ASSERT_EQ(modules->get_Item(CComVariant(u"global"), &byName), S_OK);
    EXPECT_TRUE(global.IsEqualObject(byName));

    CComPtr<IScriptModule> calc;
    ASSERT_EQ(modules->Add(CComBSTR(u"Calc"), CComVariant(), &calc), S_OK);
    ASSERT_EQ(calc->AddCode(CComBSTR(lang.module)), S_OK);
    modules->get_Count(&count);
    EXPECT_EQ(count, 2);
    CComPtr<IScriptModule> second;
    ASSERT_EQ(modules->get_Item(CComVariant(2L), &second), S_OK);
    EXPECT_EQ(NameOf(second), u"Calc");

    // Each module lists its own procedures; the control's Procedures are the global module's.
    CComPtr<IScriptProcedureCollection> procs, globalProcs;
    ASSERT_EQ(calc->get_Procedures(&procs), S_OK);
    EXPECT_EQ(ProceduresOf(procs), lang.procedures);
    ASSERT_EQ(sc->get_Procedures(&globalProcs), S_OK);
    EXPECT_EQ(ProceduresOf(globalProcs), (std::vector<Proc>{{u"G", 0, true}}));
    CComPtr<IScriptProcedure> note;
    ASSERT_EQ(procs->get_Item(CComVariant(u"note"), &note), S_OK);
    LONG args = 0;
    note->get_NumArgs(&args);
    EXPECT_EQ(args, 2);

    // The module runs its own code, sees the control's objects and the global module's procedures.
    SAFEARRAY* params = Params({CComVariant(21L)});
    CComVariant r;
    ASSERT_EQ(calc->Run(CComBSTR(u"Twice"), &params, &r), S_OK);
    SafeArrayDestroy(params);
    EXPECT_EQ(Str(r), u"42");
    r.Clear();
    ASSERT_EQ(calc->Eval(CComBSTR(u"Twice(4) + Seen()"), &r), S_OK);
    EXPECT_EQ(Str(r), u"14");
    ASSERT_EQ(calc->ExecuteStatement(CComBSTR(lang.note)), S_OK);
    CComBSTR written;
    host->get_Name(&written);
    EXPECT_EQ(Str(written), u"モジュール");
    // Its code object answers by name.
    CComPtr<IDispatch> code;
    ASSERT_EQ(calc->get_CodeObject(&code), S_OK);
    r.Clear();
    ASSERT_EQ(qebo::com::CallByName(code, u"Twice", r, {CComVariant(7L)}), S_OK);
    EXPECT_EQ(Str(r), u"14");

    // The global module does not see the module's procedures.
    SAFEARRAY* none = SafeArrayCreateVector(VT_VARIANT, 0, 0);
    EXPECT_EQ(sc->Run(CComBSTR(u"Twice"), &none, &r), DISP_E_UNKNOWNNAME);
    SafeArrayDestroy(none);
    // The global module reached as a module is the control's own code.
    r.Clear();
    ASSERT_EQ(global->Eval(CComBSTR(u"G()"), &r), S_OK);
    EXPECT_EQ(Str(r), u"5");
  }
}

TEST(ScriptModules, ObjectsAddedLaterReachEveryModule) {
  for (const Language& lang : kLanguages) {
    CComPtr<IScriptControl> sc = NewControl(lang.name);
    CComPtr<IScriptModuleCollection> modules;
    ASSERT_EQ(sc->get_Modules(&modules), S_OK);
    CComPtr<IScriptModule> m;
    ASSERT_EQ(modules->Add(CComBSTR(u"Late"), CComVariant(), &m), S_OK);
    CComPtr<ITestHost> host = TestHost::Make();
    ASSERT_EQ(sc->AddObject(CComBSTR(u"host"), host, VARIANT_TRUE), S_OK);
    CComVariant r;
    // By its name, and its members as global names.
    ASSERT_EQ(m->Eval(CComBSTR(u"host.Add(2, 3) * Add(1, 1)"), &r), S_OK);
    EXPECT_EQ(Str(r), u"10");
  }
}

TEST(ScriptModules, Refusals) {
  CComPtr<IScriptControl> none = NewControl(nullptr);
  CComPtr<IScriptModuleCollection> modules;
  ASSERT_EQ(none->get_Modules(&modules), S_OK);
  LONG count = -1;
  modules->get_Count(&count);
  EXPECT_EQ(count, 0);  // no language, no module
  CComPtr<IScriptModule> m;
  EXPECT_EQ(modules->Add(CComBSTR(u"M"), CComVariant(), &m), E_UNEXPECTED);

  CComPtr<IScriptControl> sc = NewControl(u"VBScript");
  modules.Release();
  ASSERT_EQ(sc->get_Modules(&modules), S_OK);
  ASSERT_EQ(modules->Add(CComBSTR(u"M"), CComVariant(), &m), S_OK);
  CComPtr<IScriptModule> again;
  struct {
    const char16_t* name;
    const char16_t* description;
  } adds[] = {{u"m", u"同じ名前のモジュールが既にあります。"},
              {u"GLOBAL", u"同じ名前のモジュールが既にあります。"},
              {u"", u"モジュールの名前が正しくありません。"}};
  for (auto& a : adds) {
    EXPECT_EQ(modules->Add(CComBSTR(a.name), CComVariant(), &again), E_INVALIDARG);
    EXPECT_EQ(LastError(sc).description, a.description);
  }
  for (const CComVariant& index : {CComVariant(0L), CComVariant(3L), CComVariant(-1L), CComVariant(u"N")}) {
    again.Release();
    EXPECT_EQ(modules->get_Item(index, &again), DISP_E_BADINDEX);
  }
  CComPtr<IScriptProcedureCollection> procs;
  ASSERT_EQ(m->get_Procedures(&procs), S_OK);
  CComPtr<IScriptProcedure> p;
  EXPECT_EQ(procs->get_Item(CComVariant(1L), &p), DISP_E_BADINDEX);

  // Reset lets the modules go: the old ones refuse every call, the global one stays.
  ASSERT_EQ(sc->Reset(), S_OK);
  modules->get_Count(&count);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(m->AddCode(CComBSTR(u"Sub S()\nEnd Sub")), E_UNEXPECTED);
  EXPECT_EQ(procs->get_Count(&count), E_UNEXPECTED);
}

TEST(ScriptModules, ThroughDispatchByName) {
  CComPtr<IScriptControl> sc = NewControl(u"VBScript");
  CComQIPtr<IDispatch> disp(sc);
  CComVariant modules, m, r;
  ASSERT_EQ(qebo::com::GetByName(disp, u"Modules", modules), S_OK);
  ASSERT_EQ(qebo::com::CallByName(modules.pdispVal, u"Add", m, {CComVariant(u"Text")}), S_OK);
  ASSERT_EQ(qebo::com::CallByName(m.pdispVal, u"AddCode", r,
                                  {CComVariant(u"Function Join(a, b, c)\n  Join = a & \"/\" & b & \"/\" & c\n"
                                               u"End Function")}),
            S_OK);
  // Run with its arguments listed after the name.
  ASSERT_EQ(
      qebo::com::CallByName(m.pdispVal, u"Run", r,
                            {CComVariant(u"Join"), CComVariant(1L), CComVariant(u"二"), CComVariant(3L)}),
      S_OK);
  EXPECT_EQ(Str(r), u"1/二/3");
  // Item is the default member, by name or index; the procedure's Name is its default member.
  CComVariant again, procs, proc, text;
  ASSERT_EQ(qebo::com::InvokeByName(modules.pdispVal, u"Item", DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                                    {CComVariant(u"TEXT")}, &again),
            S_OK);
  ASSERT_EQ(qebo::com::GetByName(again.pdispVal, u"Procedures", procs), S_OK);
  ASSERT_EQ(qebo::com::InvokeByName(procs.pdispVal, u"Item", DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                                    {CComVariant(1L)}, &proc),
            S_OK);
  ASSERT_EQ(qebo::com::GetByName(proc.pdispVal, u"Name", text), S_OK);
  EXPECT_EQ(Str(text), u"Join");
  ASSERT_EQ(qebo::com::GetByName(proc.pdispVal, u"NumArgs", text), S_OK);
  EXPECT_EQ(Str(text), u"3");
  ASSERT_EQ(qebo::com::GetByName(proc.pdispVal, u"HasReturnValue", text), S_OK);
  EXPECT_EQ(text.vt, VT_BOOL);
  EXPECT_EQ(text.boolVal, VARIANT_TRUE);
  // Scripts go through the modules as well.
  ASSERT_EQ(sc->AddObject(CComBSTR(u"sc"), disp, VARIANT_FALSE), S_OK);
  r.Clear();
  ASSERT_EQ(sc->Eval(CComBSTR(u"sc.Modules.Count & \" \" & sc.Modules(2).Name & \" \" & "
                              u"sc.Modules(\"Text\").Procedures(1).NumArgs"),
                     &r),
            S_OK);
  EXPECT_EQ(Str(r), u"2 Text 3");
  // The control held as its own object: Reset lets it go.
  ASSERT_EQ(sc->Reset(), S_OK);
}

}  // namespace
