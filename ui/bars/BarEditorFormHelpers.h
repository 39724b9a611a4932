#pragma once
// What the bar editor forms share: one-shot dialogs.
#include <memory>

#include "platform/classes/Component.h"

namespace dxBarEditorForms {

// A dialog made for one showing and freed afterwards, whatever way the showing ends.
template <class T>
std::unique_ptr<T, void (*)(T*)> MakeDialog() {
  return {static_cast<T*>(TComponent::Create(T::StaticClass(), nullptr)), [](T* p) { TObject::Free(p); }};
}

}  // namespace dxBarEditorForms
