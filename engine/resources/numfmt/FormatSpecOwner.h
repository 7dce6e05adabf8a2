// What the number formats need of the engine around them: the context stack
// that makes their nodes, the character style in force, a red variant of it
// for negative forms, and the engine's date factory.  The chunker context
// stack answers these from its state tracker; tests answer them directly.
#pragma once

class ContextStack;
class DateFactory;
class NodeReference;

class FormatSpecOwner {
 public:
  virtual ~FormatSpecOwner() = default;
  virtual ContextStack &getContextStack() = 0;
  // The character style a new run is written with; null when none.
  virtual NodeReference *getActiveCharStyle() = 0;
  // A character style like the one in force but with a solid red text
  // brush, for the negative form of a number; null when none can be made.
  // The style in force stays as it is.
  virtual NodeReference *getNegativeRedCharStyle() = 0;
  // Null when dates cannot be decoded.
  virtual const DateFactory *getDateFactory() = 0;
};
