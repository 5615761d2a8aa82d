#include <algorithm>

#include "kvdom.h"

namespace qebo::kvdom {

namespace {
const text kEpsilon = u"#EPSILON";
}

text CDOMModelGroup::GetConnectorText() const {
  switch (connector) {
    case 0:
      return u"&";
    case 1:
      return u"|";
    case 2:
      return u",";
    default:
      return {};
  }
}

text CDOMModelGroup::GetOccurrenceText(const CDOMContentToken& token) {
  switch (token.occurrence) {
    case 1:
      return u"?";
    case 2:
      return u"+";
    case 3:
      return u"*";
    default:
      return {};
  }
}

text CDOMModelGroup::GetGroupText() const {
  text t = u"(";
  for (size_t i = 0; i < members.size(); ++i) {
    if (i) t += GetConnectorText();
    CDOMContentToken* m = members[i].get();
    if (auto* g = m->AsModelGroup())
      t += g->GetGroupText();
    else if (m->AsLeaf()->name == u"#text")
      t += u"#PCDATA";
    else
      t += m->AsLeaf()->name + GetOccurrenceText(*m);
  }
  return t + u")" + GetOccurrenceText(*this);
}

CDOMLeafContentToken* CDOMModelGroup::GetFirstLeaf() {
  CDOMModelGroup* g = this;
  for (;;) {
    if (g->members.empty()) return nullptr;
    CDOMContentToken* first = g->members.front().get();
    if (auto* leaf = first->AsLeaf()) return leaf;
    g = first->AsModelGroup();
  }
}

void CDOMModelGroup::RemoveFirstLeaf() {
  CDOMModelGroup* g = this;
  for (;;) {
    if (g->members.empty()) return;
    CDOMContentToken* first = g->members.front().get();
    if (first->AsLeaf()) {
      g->RemoveAt(0);
      return;
    }
    g = first->AsModelGroup();
  }
}

// ---- NFA ----

void CNFATransitionTable::Clear() {
  states.clear();
  start = end = nullptr;
}

CNFATransitionTable::State* CNFATransitionTable::AddState() {
  states.push_back(std::make_unique<State>());
  return states.back().get();
}

void CNFATransitionTable::AddTransition(State* from, const text& label, State* to) {
  for (auto& e : from->entries)
    if (e.label == label) {
      e.next.push_back(to);
      return;
    }
  from->entries.push_back({label, {to}});
}

void CNFATransitionTable::Build(const CDOMModelGroup& model) {
  Clear();
  start = AddState();
  end = AddState();
  BuildToken(model, start, end);
}

void CNFATransitionTable::BuildToken(const CDOMContentToken& token, State* from, State* to) {
  auto* group = const_cast<CDOMContentToken&>(token).AsModelGroup();
  auto inner = [&](State* a, State* b) {
    if (group)
      BuildGroup(*group, a, b);
    else
      AddTransition(a, const_cast<CDOMContentToken&>(token).AsLeaf()->name, b);
  };
  switch (token.occurrence) {
    case 0:
      inner(from, to);
      break;
    case 1:
      AddTransition(from, kEpsilon, to);
      inner(from, to);
      break;
    case 2:
    case 3: {
      State* a = AddState();
      State* b = AddState();
      AddTransition(from, kEpsilon, a);
      if (token.occurrence == 3) AddTransition(from, kEpsilon, to);
      AddTransition(b, kEpsilon, a);
      AddTransition(b, kEpsilon, to);
      inner(a, b);
      break;
    }
    default:
      break;
  }
}

void CNFATransitionTable::BuildGroup(const CDOMModelGroup& group, State* from, State* to) {
  if (group.connector == 2) {
    State* cursor = from;
    for (size_t i = 0; i < group.members.size(); ++i) {
      State* target = i + 1 == group.members.size() ? to : AddState();
      BuildToken(*group.members[i], cursor, target);
      cursor = target;
    }
  } else if (group.connector == 1) {
    for (auto& m : group.members) {
      State* a = AddState();
      State* b = AddState();
      AddTransition(from, kEpsilon, a);
      AddTransition(b, kEpsilon, to);
      BuildToken(*m, a, b);
    }
  }
  // All-of groups contribute no path.
}

// ---- DFA ----

namespace {

using NState = CNFATransitionTable::State;

void Closure(NState* s, std::vector<NState*>& set) {
  for (auto& e : s->entries)
    if (e.label == kEpsilon)
      for (NState* n : e.next)
        if (std::find(set.begin(), set.end(), n) == set.end()) {
          set.push_back(n);
          Closure(n, set);
        }
}

void Symbols(const CDOMModelGroup& g, std::vector<text>& out) {
  for (auto& m : g.members) {
    if (auto* sub = m->AsModelGroup())
      Symbols(*sub, out);
    else if (std::find(out.begin(), out.end(), m->AsLeaf()->name) == out.end())
      out.push_back(m->AsLeaf()->name);
  }
}

bool SameSet(const std::vector<NState*>& a, const std::vector<NState*>& b) {
  if (a.size() != b.size()) return false;
  for (NState* s : a)
    if (std::find(b.begin(), b.end(), s) == b.end()) return false;
  return true;
}

}  // namespace

void CDFATransitionTable::Clear() {
  states.clear();
  transitions.clear();
  current_ = nullptr;
}

void CDFATransitionTable::Build(const CDOMModelGroup& model, const CNFATransitionTable& nfa) {
  Clear();
  symbols.clear();
  Symbols(model, symbols);
  if (!nfa.start) return;
  auto initial = std::make_unique<DState>();
  initial->set.push_back(nfa.start);
  Closure(nfa.start, initial->set);
  states.push_back(std::move(initial));
  BuildTransitions(states.front().get(), nfa);
  for (auto& d : states)
    if (std::find(d->set.begin(), d->set.end(), nfa.end) != d->set.end()) d->accepting = true;
}

void CDFATransitionTable::BuildTransitions(DState* d, const CNFATransitionTable& nfa) {
  for (const text& symbol : symbols) {
    size_t index = transitions.size();
    transitions.push_back({d, symbol, nullptr});
    DState* target = Move(d, symbol, nfa);
    transitions[index].target = target;
  }
}

CDFATransitionTable::DState* CDFATransitionTable::Move(DState* d, const text& symbol,
                                                       const CNFATransitionTable& nfa) {
  std::vector<NState*> t;
  for (NState* s : d->set)
    for (auto& e : s->entries)
      if (e.label == symbol)
        for (NState* n : e.next)
          if (std::find(t.begin(), t.end(), n) == t.end()) {
            t.push_back(n);
            Closure(n, t);
          }
  if (t.empty()) return nullptr;
  for (auto& existing : states)
    if (SameSet(existing->set, t)) return existing.get();
  states.push_back(std::make_unique<DState>());
  DState* fresh = states.back().get();
  fresh->set = std::move(t);
  BuildTransitions(fresh, nfa);
  return fresh;
}

bool CDFATransitionTable::AcceptNames(const std::vector<text>& names) {
  current_ = states.empty() ? nullptr : states.front().get();
  for (const text& symbol : names) {
    if (!current_) return false;
    const Transition* step = nullptr;
    for (auto& tr : transitions)
      if (tr.source == current_ && tr.symbol == symbol) {
        step = &tr;
        break;
      }
    if (!step) return false;
    current_ = step->target;
  }
  return current_ && current_->accepting;
}

bool CDFATransitionTable::Accept(const CDOMNode& element) {
  std::vector<text> names;
  for (auto* c : element.GetChildNodes()) {
    int type = c->GetNodeType();
    if (type == kCommentNode || type == kProcessingInstructionNode) continue;
    names.push_back(type == kCDATASectionNode ? text(u"#text") : c->GetNodeName());
  }
  return AcceptNames(names);
}

}  // namespace qebo::kvdom
