/*
 * Turns two tables into poses and animation frames, loads the built-in pair on first use and
 * answers lookups from that one copy.
 */
#include "assistant/animations.h"

#include "platform/datatable.h"

namespace tavrin::assistant {

namespace dt = platform::datatable;

Artwork ReadArtwork(const QString& posesFile, const QString& animationsFile) {
  static constexpr dt::Column kPoseColumns[] = {{"pose", dt::Type::Text}, {"parts", dt::Type::Text}};
  static constexpr dt::Column kAnimationColumns[] = {
      {"animation", dt::Type::Text}, {"pose", dt::Type::Text}, {"ms", dt::Type::Int}};
  Artwork art;
  for (const auto& row : dt::Read(posesFile, kPoseColumns))
    art.poses.insert(row.text("pose"), row.text("parts").split(QLatin1Char('|')));
  for (const auto& row : dt::Read(animationsFile, kAnimationColumns)) {
    const QString name = row.text("animation");
    const QString key = name.toLower();
    // Rows sharing a lower-case key join one animation in file order; only the first row's
    // spelling is listed.
    if (!art.animations.contains(key)) art.animationNames.append(name);
    art.animations[key].append(Frame{row.text("pose"), row.integer("ms")});
  }
  return art;
}

const Artwork& CharacterArtwork() {
  // If the read throws, the static stays unset and the next call reads the files again.
  static const Artwork art =
      ReadArtwork(QStringLiteral(":/data/assistant/poses.tsv"), QStringLiteral(":/data/assistant/animations.tsv"));
  return art;
}

QList<Frame> AnimationFrames(const QString& name) { return CharacterArtwork().animations.value(name.toLower()); }

}  // namespace tavrin::assistant
