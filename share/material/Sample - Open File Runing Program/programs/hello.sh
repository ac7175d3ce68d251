#!/bin/sh
# A program on the disc that the menu runs with one parameter.
echo "Hello from the disc, started $*."
