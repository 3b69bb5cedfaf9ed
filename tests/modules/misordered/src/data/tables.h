#pragma once
#include <QString>
#include "platform/store/store.h"
// #include "app/frame.h" is only a comment
  #  include "app/settings/catalogue.h"
