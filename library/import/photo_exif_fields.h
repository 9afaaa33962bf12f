// What the library takes from a photo's EXIF block for its rows: the position as decimal degrees,
// the date and time text and the user comment, all as the display reader shows them.
#pragma once

#include <QString>

class DBImageInfo;

// Degrees, minutes and seconds as the display reader writes them ("12°30'36.00\" S", or
// "12°30.5000' N" without seconds) as decimal degrees, negative for S and W; 0.0 for a text with
// fewer than three parts. A part that is not a number counts as 0.
double DMSToDecimal(const QString& text);

// Fills latitude and longitude (decimal), exifDate and mediaComment of the record from the photo's
// EXIF block; fields whose property is absent keep their values. False when the photo has no block.
bool ReadPhotoExifFields(const QString& path, DBImageInfo& info);

// The display texts of the photo's latitude, longitude and altitude; a string whose property is
// absent keeps its value.
void LoadPhotoGPSInfo(QString path, QString& latitude, QString& longitude, QString& altitude);
