#pragma once
// Supplies every built page-object class (and the project header's class)
// to the list of classes that stored text may name, builds that list and
// registers its classes with their ancestors. Run once at start-up, before
// any text is read; running it again changes nothing.
void registerObjectClasses();
