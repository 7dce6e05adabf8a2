// Frames: a positioned box with a text of its own, a wp.frame in its
// wp.frame_group, an ss.frame or a dr.frame by the kind of document being
// read.  The source reports the frame record and the frame's text apart and
// in either order, tied by a frame id; whichever half comes first waits
// here under the id until the other one joins it.
#pragma once
#include <cstdint>

#include "engine/resources/factories/ResourceServices.h"
#include "engine/resources/frames/SoFrame.h"
#include "util/DwordHashMap.h"

class AbstractFrame;
class BorderFactory;
class DrFrame;
class NodeReference;
class SsFrame;
class TxS;
class WpFrame;
class XNode;

class FrameMap : public ResourceFactory {
 public:
  enum Kind { DRAWING, SPREADSHEET, WORD_PROCESSING };

  FrameMap(ResourceServices &services, BorderFactory &borders);
  // Frees the maps; a text still waiting for its frame belongs to no tree
  // and is deleted with them.  The tree, which owns the watches the maps
  // keep, is deleted after the map.
  ~FrameMap() override;

  // The frame's text begins and ends; the end finishes the frame context.
  virtual void beginFrame(uint32_t frameId);
  virtual void endFrame();
  // The frame node for the record, or null when the context cannot make it.
  virtual AbstractFrame *createSOFrame(uint32_t frameId, const SOFRAMEtag &record);
  virtual AbstractFrame *createSOFrameEx(uint32_t frameId, const SOFRAME_EXtag &record);
  AbstractFrame *createFrameNode(uint32_t frameId);
  // Ends the record: a frame that has its text is released, one still
  // waiting for it is suspended.
  void releaseSOFrame(AbstractFrame &frame);

  void setBackBrush(AbstractFrame &frame, const SOLOGBRUSHtag &brush, int32_t flags);
  void setBorder(AbstractFrame &frame, const SORECTBORDERtag &border);
  void setCornerRadius(AbstractFrame &frame, int32_t radius);
  void setPadding(AbstractFrame &frame, int32_t left, int32_t top, int32_t right, int32_t bottom);
  void setWidth(AbstractFrame &frame, int32_t width, int32_t flags);
  void setHeight(AbstractFrame &frame, int32_t height, int32_t flags);
  void setLocation(AbstractFrame &frame, const SOLOCATIONtag &location);
  void setLocation(WpFrame &frame, const SOPAGEPOSITIONtag &position);
  void setLocation(DrFrame &frame, const SOVPOSITIONtag &position);
  void setLocation(SsFrame &frame, const SOSSPOSITIONtag &first, const SOSSPOSITIONtag *second);

  // End of the document: frames still waiting for their text are written
  // without it.
  void close();

  Kind getKind() const;

 private:
  template <typename Record>
  AbstractFrame *createFrame(uint32_t frameId, const Record &record);

  BorderFactory &borders_;
  // A waiting text or frame may be freed by others before it is joined: a
  // text whose tag is never ended goes with its context, a frame with the
  // text or paragraph it stands in when that is thrown away.  Each is kept
  // through its node's watch, which then resolves to null.
  DwordHashMap<NodeReference *> texts_;
  DwordHashMap<NodeReference *> frames_;
};
