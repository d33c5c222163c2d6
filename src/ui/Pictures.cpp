/*
 * Looks up a built-in PNG and decodes it afresh into a pixmap at each call.
 */
#include "ui/Pictures.h"

#include "platform/ResourceStore.h"

QPixmap BuiltInPicture(const char* Name) {
  QPixmap Picture;
  if (const TResource* Found = FindResource("PNG", Name))
    Picture.loadFromData(Found->Bytes.data(), uint(Found->Bytes.size()), "PNG");
  return Picture;
}
