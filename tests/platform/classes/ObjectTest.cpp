/*
 * Checks class references, assignment between persistent objects, and ObjectCast measured against
 * dynamic_cast. A small family of shapes supplies the cases: a concrete chain, an abstract class,
 * a class without its own VW_CLASS that adds a second base, and a pair that asks for its type
 * during construction. The cast test runs the same objects, and a null, through both casts and
 * requires equal pointers.
 */
#include <gtest/gtest.h>

#include "platform/classes/Persistent.h"

namespace {

class TShape : public TPersistent {
  VW_CLASS(TShape, TPersistent)
 public:
  int Sides = 0;
  // Any TShape or descendant is accepted. A null or foreign Source makes the cast null and goes to
  // the base, which throws an error naming both classes.
  void Assign(TPersistent* Source) override {
    if (auto* s = dynamic_cast<TShape*>(Source)) {
      Sides = s->Sides;
      return;
    }
    TPersistent::Assign(Source);
  }
};

class TSquare : public TShape {
  VW_CLASS(TSquare, TShape)
 public:
  // Sides differs from the 0 of TShape, which lets a test see that Create ran this constructor.
  TSquare() { Sides = 4; }
};

class TAbstractThing : public TObject {
  VW_CLASS(TAbstractThing, TObject)
 public:
  virtual void Run() = 0;
};

TEST(ObjectTest, ClassReferencesNameTheirAncestryAndCreateTheMostDerivedClass) {
  TClass c = ClassOf<TSquare>();
  EXPECT_EQ(c->ClassName(), "TSquare");
  EXPECT_EQ(c->ClassParent(), ClassOf<TShape>());
  EXPECT_TRUE(c->InheritsFrom(ClassOf<TPersistent>()));
  EXPECT_TRUE(c->InheritsFrom(ClassOf<TObject>()));
  EXPECT_FALSE(ClassOf<TShape>()->InheritsFrom(c));
  EXPECT_TRUE(c->ClassNameIs("tsquare"));

  TObject* o = c->Create();
  EXPECT_EQ(o->ClassType(), c);
  EXPECT_EQ(static_cast<TSquare*>(o)->Sides, 4);
  EXPECT_NE(o->As<TShape>(), nullptr);
  // As throws on a mismatch, where ObjectCast gives null.
  EXPECT_THROW(o->As<TAbstractThing>(), Exception);
  TObject::Free(o);

  EXPECT_FALSE(ClassOf<TAbstractThing>()->CanCreate());
  EXPECT_THROW(ClassOf<TAbstractThing>()->Create(), Exception);
}

TEST(ObjectTest, AssignFallsBackToAssignToAndFailsWithBothClassNames) {
  TShape a, b;
  TSquare sq;
  a.Assign(&sq);
  EXPECT_EQ(a.Sides, 4);
  TPersistent plain;
  try {
    plain.Assign(&b);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TShape to a TPersistent");
  }
  try {
    a.Assign(nullptr);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a nil to a TShape");
  }
}

}  // namespace

namespace {

struct IShapeListener {
  virtual ~IShapeListener() = default;
};

// Inherits TSquare's metaclass; is a TShape and a listener as well.
class TListeningSquare : public TSquare, public IShapeListener {};

// Asks, while its constructor runs, whether the object is already the class made.
class TBuildingProbe : public TShape {
  VW_CLASS(TBuildingProbe, TShape)
 public:
  TBuildingProbe();
  // The first flag starts true, so the false expected later can come only from the constructor.
  bool childWhileBuilding = true, childAsDynamicCastSaw = false;
};

class TBuildingProbeChild : public TBuildingProbe {
  VW_CLASS(TBuildingProbeChild, TBuildingProbe)
};

// Defined after the child class because dynamic_cast needs the complete type. While this body
// runs, the object's dynamic type is still TBuildingProbe, so both casts give null even when a
// child is being made.
TBuildingProbe::TBuildingProbe() {
  TObject* self = this;
  childWhileBuilding = ObjectCast<TBuildingProbeChild>(self) != nullptr;
  childAsDynamicCastSaw = dynamic_cast<TBuildingProbeChild*>(self) != nullptr;
}

}  // namespace

TEST(ObjectTest, ObjectCastAnswersAsDynamicCastDoes) {
  TShape shape;
  TSquare square;
  TListeningSquare listening;
  TPersistent plain;
  TObject* objects[] = {&shape, &square, &listening, &plain, nullptr};
  for (TObject* o : objects) {
    EXPECT_EQ(ObjectCast<TShape>(o), dynamic_cast<TShape*>(o));
    EXPECT_EQ(ObjectCast<TSquare>(o), dynamic_cast<TSquare*>(o));
    EXPECT_EQ(ObjectCast<TPersistent>(o), dynamic_cast<TPersistent*>(o));
    EXPECT_EQ(ObjectCast<TAbstractThing>(o), dynamic_cast<TAbstractThing*>(o));
    // A class without a metaclass of its own, and an interface, are answered by dynamic_cast.
    EXPECT_EQ(ObjectCast<TListeningSquare>(o), dynamic_cast<TListeningSquare*>(o));
    // For the listening square this is a sideways cast to its second base, so the pointer must be
    // adjusted and not merely reinterpreted.
    EXPECT_EQ(ObjectCast<IShapeListener>(o), dynamic_cast<IShapeListener*>(o));
    const TObject* c = o;
    EXPECT_EQ(ObjectCast<const TSquare>(c), dynamic_cast<const TSquare*>(c));
  }

  TBuildingProbeChild child;
  EXPECT_FALSE(child.childWhileBuilding);
  EXPECT_EQ(child.childWhileBuilding, child.childAsDynamicCastSaw);
  // Once construction is complete, the cast that failed inside the constructor succeeds.
  EXPECT_EQ(ObjectCast<TBuildingProbeChild>(static_cast<TObject*>(&child)), &child);
}
