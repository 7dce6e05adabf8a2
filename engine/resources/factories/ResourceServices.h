// What the resource factories need of the running conversion: the context
// stack through which every resource node is made and released, the
// formatting state of the current context, the records the content intake
// keeps, and the other factories.  The engine answers these for its own
// document; tests answer them over a stack of their own.
#pragma once
#include <cstdint>

#include "types/Lengths.h"

class BrushFactory;
class ContextStack;
class GradientFactory;
class HatchFactory;
class LinetypeFactory;
class NodeReference;
class PenFactory;
struct SOGRADIENTtag;

class ResourceServices {
 public:
  virtual ~ResourceServices() = default;

  virtual ContextStack &getContextStack() = 0;
  // The drawing mode held by the state tracker of the current context
  // (13 when nothing changed it).
  virtual uint32_t getDrawingMode() = 0;
  // Tenths of a degree in degrees, mirrored when the drawing's axes make
  // angles run clockwise.
  virtual Angle createNormalizedAngle(int32_t tenths) = 0;
  // The gradient the source defined under the id, or null.
  virtual const SOGRADIENTtag *getGradientById(uint32_t id) = 0;
  // The object kept for a vector-save tag id, or null.
  virtual NodeReference *getVectorSaveTagObject(uint32_t id) = 0;

  virtual PenFactory &getPenFactory() = 0;
  virtual BrushFactory &getBrushFactory() = 0;
  virtual HatchFactory &getHatchFactory() = 0;
  virtual LinetypeFactory &getLinetypeFactory() = 0;
  virtual GradientFactory &getGradientFactory() = 0;
};

// Buckets each factory cache starts with.
constexpr int32_t RESOURCE_CACHE_BUCKETS = 128;

// Base of the factories: they live as long as the conversion they serve.
class ResourceFactory {
 public:
  explicit ResourceFactory(ResourceServices &services) : services_(services) {}
  virtual ~ResourceFactory() = default;
  ResourceServices &getServices() const { return services_; }

 protected:
  ContextStack &stack() const { return services_.getContextStack(); }

 private:
  ResourceFactory(const ResourceFactory &) = delete;
  ResourceFactory &operator=(const ResourceFactory &) = delete;
  ResourceServices &services_;
};
