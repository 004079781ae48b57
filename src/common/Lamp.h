#pragma once

// The state of a status lamp: red while closed, green when a connection stands, off (grey)
// when switched off, blue while a date edit is under way.
enum class Lamp { Off, Red, Green, Blue };
