#pragma once
// Pages as most sites serve them, for the web pane's speed and memory:
// an ordinary page of 3.5 KB with four small pictures, and a page of twelve
// tall pictures, each as large as a pane shows one. Served by whoever shows
// them, as the hostile pages are.
#include "hostilepages.h"

namespace ordinary {

// Headings, paragraphs with links, a list and a small table: 3.5 KB, with four pictures of 40 x 30.
inline hostile::Page OrdinaryPage() {
  QByteArray html = "<html><head><title>Add-on tracks</title></head><body><h1>Add-on tracks this month</h1>\n";
  QList<QPair<QByteArray, QByteArray>> pictures;
  for (int i = 0; i < 4; ++i) {
    const QByteArray n = QByteArray::number(i + 1);
    pictures.append({"track" + n + ".png", hostile::SmallPng()});
    html += "<h2>Track " + n + ": the valley circuit</h2>\n<p><img src=\"track" + n +
            ".png\" alt=\"Track map\" align=left>A fast circuit through the valley, with long straights, two "
            "hairpins and a chicane before the pits. The surface is new this season and the kerbs are higher; "
            "setups from last year need softer springs. <a href=\"tracks/track" +
            n + ".zip\">Download</a> (2.4 MB) or <a href=\"notes/track" + n + ".html\">read the notes</a>.</p>\n";
  }
  html += "<h2>Recent updates</h2>\n<ul>";
  for (int i = 0; i < 6; ++i) html += "<li>Update " + QByteArray::number(i + 1) + ": corrected pit lane speed and grid slots</li>\n";
  html += "</ul>\n<table border=1 cellpadding=3><tr><th>Track<th>Length<th>Turns<th>Record";
  for (int i = 0; i < 6; ++i)
    html += "<tr><td>Track " + QByteArray::number(i + 1) + "<td>4." + QByteArray::number(i) + " km<td>1" +
            QByteArray::number(i) + "<td>1:2" + QByteArray::number(i) + ".4";
  html += "</table>\n";
  while (html.size() < 3500 - 40) html += "<p>Questions and answers are on the forum.</p>\n";
  html += "</body></html>\n";
  return {"OrdinaryPage", html, pictures};
}

// A picture of `width` x `height` with stripes, as a photograph compresses to tens of kilobytes.
inline QByteArray StripedPng(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, qRgb((x * 7 + y / 3) % 256, (y * 5) % 256, ((x ^ y) & 32) ? 200 : 60));
  return hostile::Encoded(image, "png");
}

// Twelve pictures of 625 x 2500, each as large as the pane shows one.
inline hostile::Page TallPictures() {
  static const QByteArray picture = StripedPng(625, 2500);
  const auto pictures = hostile::Numbered(12, picture, ".png");
  return {"TallPictures", "<p>Screens of the season" + hostile::Images(pictures), pictures};
}

}  // namespace ordinary
