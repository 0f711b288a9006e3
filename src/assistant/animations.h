#pragma once
// The character's artwork as data: poses are layers of our own SVG parts
// (resources/assistant/<part>.svg, one drawing size for all), animations are
// rows of poses and durations (resources/data/assistant/).
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace tavrin::assistant {

struct Frame {
  QString pose;
  int ms = 0;
};

struct Artwork {
  QHash<QString, QStringList> poses;        // pose -> parts, bottom first
  QHash<QString, QList<Frame>> animations;  // lower-case name -> frames
  QStringList animationNames;               // as the file spells them
};

// Read once; a bad file throws platform::datatable::BadTable.
const Artwork& CharacterArtwork();
Artwork ReadArtwork(const QString& posesFile, const QString& animationsFile);

// The frames of an animation, matched without regard to letter case; empty
// for an unknown name.
QList<Frame> AnimationFrames(const QString& name);

inline constexpr char kRestPose[] = "rest";
inline constexpr int kDrawingWidth = 120;
inline constexpr int kDrawingHeight = 160;

}  // namespace tavrin::assistant
