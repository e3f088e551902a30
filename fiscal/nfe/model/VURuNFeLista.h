#pragma once
// The two building blocks of every group of the NF-e model.
//
// A group is a plain value: its sub-groups are members, never pointers, so a
// group's ordinary copy is already the deep copy the model asks for, and Assign
// is that copy. The repeatable groups are owning lists whose copy makes new
// items of their own, each copied from the source item: no object is ever
// shared between two documents.

#include "VURuBase.h"  // TVURuObjectList

// Assign(Source) for a group: a copy of every property, sub-groups and lists
// included.
template <class T>
struct TGrupoNFe {
  void Assign(const T& Source) { static_cast<T&>(*this) = Source; }
};

// An owning list of one item class. New (and Add, the same) creates an item with
// all its sub-groups, appends it and returns it; Items(i) gets and SetItems(i, x)
// replaces (freeing the old item); Count; Clear frees every item. Copying or
// assigning a list empties it and refills it with copies of the source's items.
template <class T>
class TNFeLista : public TVURuObjectList<T> {
  using Base = TVURuObjectList<T>;

 public:
  TNFeLista() : Base(true) {}
  TNFeLista(const TNFeLista& Source) : Base(true) { Assign(Source); }
  TNFeLista& operator=(const TNFeLista& Source) {
    Assign(Source);
    return *this;
  }

  T* New() {
    T* item = new T();
    Base::Add(item);
    return item;
  }
  T* Add() { return New(); }

  // Not the base's Assign, which would share the source's objects.
  void Assign(const TNFeLista& Source) {
    if (&Source == this) return;
    this->Clear();
    this->SetCapacity(Source.Count());
    for (const T* item : Source) Base::Add(new T(*item));
  }
};
