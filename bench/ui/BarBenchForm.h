#pragma once
// The form the bar benchmarks hold their manager on: made through Application->CreateForm, so a
// form class of its own, and without a form description, so nothing is read from one.
#include "platform/classes/Forms.h"

namespace barbench {

class TBenchForm : public TForm {
  VW_CLASS(TBenchForm, TForm)
 public:
  explicit TBenchForm(TComponent* AOwner) : TForm(AOwner, 0) {}
};

}  // namespace barbench
