// What the character style editor needs of the running conversion besides
// the style environment: the services its font map makes fonts through,
// whether styles carry every attribute of their base (full style
// attribution), and the number-format map, which starts a new text run of
// an open format stream whenever the character formatting changes.
#pragma once

class FontServices;

class CharStyleServices {
 public:
  virtual ~CharStyleServices() = default;
  virtual FontServices &getFontServices() = 0;
  virtual bool isFullStyleAttribution() = 0;
  virtual void onEditCharStyle() = 0;
};
